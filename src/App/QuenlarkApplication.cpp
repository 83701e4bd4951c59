#include "App/QuenlarkApplication.h"

#include "Platform/BundleInfo.h"
#include "Platform/Widgets/ApplicationStyle.h"

#include <QFontDatabase>
#include <QStyle>
#include <QThreadPool>

QuenlarkApplication::QuenlarkApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quenlark"));
    setApplicationDisplayName(QStringLiteral("Quenlark"));
    setOrganizationName(QStringLiteral("Quenlark"));
    setApplicationVersion(BundleInfo::main().version());
    setDesktopFileName(bundleIdentifier());
    setStyle(new ApplicationStyle(style()->name()));
    // Reading the system's fonts takes a while; a worker thread does it while the launch goes
    // on, and the first window's text waits only for what is left.
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
}

QString QuenlarkApplication::bundleIdentifier()
{
    return BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("app.quenlark.desktop"));
}
