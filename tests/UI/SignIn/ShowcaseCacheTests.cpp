/*
 * Checks how the showcase's tile list is kept on disk: its JSON form, its place and permissions,
 * and the names of the picture files beside it. Tiles are encoded to a list, written to
 * tiles-v1.json in a given folder and read back as equal values. Reading is all or nothing, so a
 * file with one bad tile counts as no tiles. The tests work in temporary folders or on paths
 * alone.
 */
#include "UI/SignIn/ShowcaseCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// All four fields are set, so a test can clear one and know that nothing else differs.
ShowcaseTile fullTile()
{
    return { QStringLiteral("A title"), QStringLiteral("A feed"), QUrl(QStringLiteral("https://example.com/a.png")),
        QUrl(QStringLiteral("https://example.com/icon.png")) };
}

// Returns void because the ASSERT macros need it. The file closes when the function ends, so the
// bytes are on disk before a test reads them.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ShowcaseTile, WritesOnlyPresentFieldsAndReadsThemBack)
{
    const std::vector<ShowcaseTile> tiles { fullTile(), { QStringLiteral("Bare"), {}, {}, {} } };
    const QByteArray json = ShowcaseTile::encodeList(tiles);
    // Keys come in alphabetical order without white space, and an absent field leaves out its key
    // instead of writing null.
    EXPECT_EQ(json,
        QByteArray(R"([{"faviconURL":"https://example.com/icon.png","feedTitle":"A feed","imageURL":"https://example.com/a.png","title":"A title"},{"title":"Bare"}])"));
    EXPECT_EQ(ShowcaseTile::decodeList(json), tiles);
}

TEST(ShowcaseTile, AbsentFieldsHashApartFromEmptyOnes)
{
    ShowcaseTile empty = fullTile();
    // The optional now holds an empty string, which is a different state from holding nothing.
    empty.feedTitle = QString();
    ShowcaseTile absent = fullTile();
    absent.feedTitle.reset();
    EXPECT_NE(empty, absent);
    EXPECT_NE(qHash(empty), qHash(absent));
    EXPECT_EQ(qHash(fullTile()), qHash(fullTile()));
}

struct HostileTileFile {
    const char* name;
    QByteArray bytes;
};

class ShowcaseCacheHostileFile : public ::testing::TestWithParam<HostileTileFile> { };

// A damaged or foreign tile file is an empty list, never a crash or a partial list.
TEST_P(ShowcaseCacheHostileFile, ReadsAsNoTiles)
{
    QTemporaryDir folder;
    writeFile(folder.path() + QStringLiteral("/tiles-v1.json"), GetParam().bytes);
    EXPECT_TRUE(ShowcaseCache::readTiles(folder.path()).empty());
}

// In OneTileWithoutTitle the first tile is valid and is still dropped with the second. The URL
// case leaves the bracket of an IPv6 host open. Huge puts 2 MiB of blanks between two brackets,
// and DeeplyNested opens 100,000 arrays without closing one.
INSTANTIATE_TEST_SUITE_P(Cases, ShowcaseCacheHostileFile,
    ::testing::Values(HostileTileFile { "OneTileWithoutTitle", R"([{"title":"Kept"},{"feedTitle":"x"}])" },
        HostileTileFile { "WrongType", R"([{"title":5}])" },
        HostileTileFile { "URLThatDoesNotParse", R"([{"title":"t","imageURL":"http://[::1"}])" },
        HostileTileFile { "Truncated", R"([{"title":"t"},{"tit)" },
        HostileTileFile { "NotAnArray", R"({"title":"t"})" },
        HostileTileFile { "Huge", QByteArray("[") + QByteArray(2 * 1024 * 1024, ' ') + QByteArray("]") },
        HostileTileFile { "DeeplyNested", QByteArray(100000, '[') }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShowcaseCache, WritesPrivatelyAndReadsBack)
{
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/deep/signin-showcase");
    // Before the first write there is no refresh time, even though the folder does not exist yet.
    EXPECT_FALSE(ShowcaseCache::lastRefresh(folder));
    ShowcaseCache::writeTiles({ fullTile() }, folder);
    EXPECT_EQ(ShowcaseCache::readTiles(folder), std::vector<ShowcaseTile> { fullTile() });
    EXPECT_TRUE(ShowcaseCache::lastRefresh(folder));
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x0077, 0);
    // Qt reports the current user's rights beside the owner's, so a file with mode 0600 shows both
    // pairs of flags.
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/tiles-v1.json")).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST(ShowcaseCache, NamesAPictureByTheHashOfItsAddress)
{
    const QUrl url(QStringLiteral("https://example.com/a.png"));
    const QString path = ShowcaseCache::assetPath(url, QStringLiteral("/x"));
    const QString name = QFileInfo(path).fileName();
    // 64 hexadecimal digits stand for a hash of 32 bytes, and no character of the address can get
    // into the path.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(name).hasMatch()) << name.toStdString();
    EXPECT_EQ(QFileInfo(path).path(), QStringLiteral("/x/images-480"));
    // The folder has no part in the name; only the address decides it.
    EXPECT_EQ(QFileInfo(ShowcaseCache::assetPath(url, QStringLiteral("/y"))).fileName(), name);
    EXPECT_NE(QFileInfo(ShowcaseCache::assetPath(QUrl(QStringLiteral("https://example.com/b.png")), QStringLiteral("/x"))).fileName(), name);
}

} // namespace
