#include "App/QuenlarkApplication.h"

#include "Platform/BundleInfo.h"
#include "Platform/HeapLimits.h"
#include "Platform/Widgets/ApplicationStyle.h"

#include <QFontDatabase>
#include <QStyle>

namespace {
// What must be set before the application object exists: the web engine, which the web
// module brings in later, shares its OpenGL contexts with the application's, and the heap's
// limits hold for the threads the application starts.
int& beforeTheApplication(int& argc)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    HeapLimits::apply();
    return argc;
}
} // namespace

QuenlarkApplication::QuenlarkApplication(int& argc, char** argv)
    : QApplication(beforeTheApplication(argc), argv)
{
    setApplicationName(QStringLiteral("quenlark"));
    setApplicationDisplayName(QStringLiteral("Quenlark"));
    setOrganizationName(QStringLiteral("Quenlark"));
    setApplicationVersion(BundleInfo::main().version());
    setDesktopFileName(desktopEntryId());
    setWindowIcon(applicationIcon());
    setStyle(new ApplicationStyle(style()->name()));
}

QString QuenlarkApplication::bundleIdentifier()
{
    return BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("app.quenlark.desktop"));
}

QString QuenlarkApplication::desktopEntryId()
{
    return BundleInfo::main().string(QStringLiteral("QuenlarkDesktopEntry")).value_or(QStringLiteral("app.quenlark.Quenlark"));
}

QIcon QuenlarkApplication::applicationIcon()
{
    return QIcon(QStringLiteral(":/Icons/QuenlarkApplication.svg"));
}

void QuenlarkApplication::readFontsAhead()
{
    m_fontReading.start([] { QFontDatabase::families(); });
}
