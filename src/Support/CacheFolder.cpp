#include "Support/CacheFolder.h"

#include "Platform/BundleInfo.h"

#include <QStandardPaths>

QString cacheFolder(const QString& name)
{
    const QString identifier = BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("app.quenlark.desktop"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' + identifier + u'/' + name;
}
