#include "Support/CacheFolder.h"
#include "CacheTestFolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The application's cache folder is the user's alone, also when it was made with a looser mode
// before (by an older build, a restored backup or by hand); a missing one is not created.
TEST(CacheFolder, TheRootIsClosedWhenItExistsAndNotMadeWhenMissing)
{
    const QString root = QFileInfo(cacheFolder(QStringLiteral("probe"))).absolutePath();
    QDir(root).removeRecursively();
    cacheFolder(QStringLiteral("probe"));
    EXPECT_FALSE(QFileInfo::exists(root));

    for (const QFile::Permissions loose : {
             QFile::Permissions(0x7755),  // rwxr-xr-x
             QFile::Permissions(0x7777),  // rwxrwxrwx
             QFile::Permissions(0x7700) }) {
        ASSERT_TRUE(QDir().mkpath(root));
        ASSERT_TRUE(QFile::setPermissions(root, loose));
        cacheFolder(QStringLiteral("probe"));
        EXPECT_EQ(CacheTestFolder::mode(root), 0700u) << std::hex << int(loose);
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/probe")));
    }
    QDir(root).removeRecursively();
}

} // namespace
