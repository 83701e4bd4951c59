#include "App/QuenlarkApplication.h"

#include "Platform/BundleInfo.h"
#include "Platform/Widgets/ApplicationStyle.h"

#include <QFontDatabase>
#include <QStyle>

QuenlarkApplication::QuenlarkApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("quenlark"));
    setApplicationDisplayName(QStringLiteral("Quenlark"));
    setOrganizationName(QStringLiteral("Quenlark"));
    setApplicationVersion(BundleInfo::main().version());
    setDesktopFileName(bundleIdentifier());
    setStyle(new ApplicationStyle(style()->name()));
}

QString QuenlarkApplication::bundleIdentifier()
{
    return BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("app.quenlark.desktop"));
}

void QuenlarkApplication::readFontsAhead()
{
    m_fontReading.start([] { QFontDatabase::families(); });
}
