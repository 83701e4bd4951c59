#include "Support/CacheFolder.h"

#include "Platform/BundleInfo.h"
#include "Support/PrivateFiles.h"

#include <QStandardPaths>

QString cacheFolder(const QString& name)
{
    const QString identifier = BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("app.quenlark.desktop"));
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u'/' + identifier;
    // Folders made here are the owner's alone, but the root may be older than that rule or
    // made by hand: everything below it is the user's.
    PrivateFiles::closeFolder(root);
    return root + u'/' + name;
}
