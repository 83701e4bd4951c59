#include "Support/ArticleImageCache.h"
#include "Support/CacheFolder.h"
#include "Support/FaviconCache.h"
#include "CacheTestFolder.h"
#include "support/ImageFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::encoded;
using testing_support::solidImage;

// Each test has a caches folder of its own: the real one is never touched, and suites running
// beside these see no folder of theirs disappear.
class CacheFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(caches.isValid());
        saved = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(caches.path()));
        // The test mode that the other suites share would put the caches elsewhere.
        QStandardPaths::setTestModeEnabled(false);
        ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation).startsWith(caches.path()));
    }

    void TearDown() override
    {
        QStandardPaths::setTestModeEnabled(true);
        if (saved.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", saved);
    }

    QTemporaryDir caches;
    QByteArray saved;
};

// The application's cache folder is the user's alone, also when it was made with a looser mode
// before (by an older build, a restored backup or by hand); a missing one is not created.
TEST_F(CacheFolder, TheRootIsClosedWhenItExistsAndNotMadeWhenMissing)
{
    const QString root = QFileInfo(cacheFolder(QStringLiteral("probe"))).absolutePath();
    ASSERT_TRUE(root.startsWith(caches.path()));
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
}

// The picture caches' folders and files are the owner's alone, whether the folder is new or
// was left with a looser mode by an older build.
TEST_F(CacheFolder, ThePictureCachesKeepTheirFoldersAndFilesToTheOwner)
{
    const QString url = QStringLiteral("https://example.com/picture.png");
    const QByteArray picture = encoded(solidImage(600, 300), "png");
    for (const bool older : { false, true }) {
        SCOPED_TRACE(older ? "folders of an older build" : "new folders");
        const QString favicons = cacheFolder(QStringLiteral("favicons"));
        const QString articles = cacheFolder(QStringLiteral("article-images"));
        if (older) {
            for (const QString& folder : { favicons, articles }) {
                ASSERT_TRUE(QDir().mkpath(folder));
                ASSERT_TRUE(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
            }
        }
        FaviconCache faviconCache(std::nullopt, 16);
        faviconCache.save(solidImage(32, 32), url);
        faviconCache.waitForWrites();
        ArticleImageCache articleCache(std::nullopt, 16, 1024 * 1024);
        articleCache.save(picture, url);
        articleCache.waitForWrites();

        for (const auto& [folder, file] : { std::pair { favicons, faviconCache.filePath(url) },
                 std::pair { articles, articleCache.filePath(url) } }) {
            ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
            EXPECT_EQ(CacheTestFolder::mode(folder), 0700u) << folder.toStdString();
            EXPECT_EQ(CacheTestFolder::mode(file), 0600u) << file.toStdString();
        }
        QDir(QFileInfo(favicons).absolutePath()).removeRecursively();
    }
}
