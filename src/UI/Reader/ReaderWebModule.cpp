#include "UI/Reader/ReaderWebModule.h"

#include <QFileInfo>
#include <QStandardPaths>

QString ReaderWebModule::webProfileFolder()
{
    // Where the engine keeps a named profile unless told otherwise.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/QtWebEngine/")
        + webProfileName();
}

void ReaderWebModule::forgetBrowsing()
{
    if (WebModule::isLoaded() || QFileInfo::exists(webProfileFolder()))
        shared().forgetPageData();
}
