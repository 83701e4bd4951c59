#include "State/StartupCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

unsigned modeOf(const QString& path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

StartupCache::Scope scope(const QString& userID = QStringLiteral("user-1"))
{
    return { QUrl(QStringLiteral("https://api.quenlark.test/")), QUrl(QStringLiteral("https://auth.quenlark.test")),
        userID };
}

StartupCache::Snapshot snapshot()
{
    StartupCache::Snapshot value;
    value.scope = scope();
    Channel channel;
    channel.id = 5;
    channel.slug = QStringLiteral("news");
    channel.name = QStringLiteral("News");
    channel.isOwner = true;
    channel.createdAt = QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15, 250), Qt::UTC);
    value.channels = { channel };
    Feed feed;
    feed.id = 9;
    feed.title = QStringLiteral("Private diary");
    feed.url = QStringLiteral("https://example.test/private/diary.xml");
    feed.channelID = 5;
    feed.isPrivate = true;
    value.allFeeds = { feed };
    value.feedsByChannel = { { 5, { feed } }, { 12, {} } };
    FeedItem first;
    first.id = 101;
    first.title = QStringLiteral("First \"quoted\" title");
    first.feedID = 9;
    first.publishedAt = QDateTime(QDate(2024, 3, 2), QTime(8, 0), Qt::UTC);
    first.cursor = QStringLiteral("c+101/=");
    FeedItem second;
    second.id = 102;
    value.frontPageItems = std::vector<FeedItem> { first, second };
    value.readItemIDs = { 101 };
    FrontTopChannel top;
    top.id = 5;
    top.slug = QStringLiteral("news");
    top.name = QStringLiteral("News");
    top.feedCount = 1;
    top.feedFavicons = { QStringLiteral("https://example.test/icon.png") };
    value.frontPageTopChannels = std::vector<FrontTopChannel> { top };
    return value;
}

class StartupCacheTest : public ::testing::Test {
protected:
    QString path() const { return m_folder.path() + QStringLiteral("/caches/app/startup-v1.json"); }

    // Writes `snapshot` and hands back its JSON object, for a test to alter.
    QJsonObject written(const StartupCache::Snapshot& value = snapshot())
    {
        StartupCache writer(path());
        writer.save(value);
        (void)writer.load(scope());
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    void overwrite(const QByteArray& bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir m_folder;
};

TEST_F(StartupCacheTest, ASavedSnapshotComesBackWholeForItsScope)
{
    StartupCache cache(path());
    const StartupCache::Snapshot saved = snapshot();
    cache.save(saved);
    const std::optional<StartupCache::Snapshot> loaded = cache.load(scope());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, saved);

    // A later save replaces the file whole.
    StartupCache::Snapshot next = saved;
    next.frontPageItems = std::nullopt;
    next.frontPageTopChannels = std::nullopt;
    next.readItemIDs = {};
    cache.save(next);
    EXPECT_EQ(cache.load(scope()), next);
}

// What opens a private subscription (a token, a login) never reaches the disk; the rest of its
// address, and every public address, is kept as it was.
TEST_F(StartupCacheTest, PrivateSubscriptionsAreKeptWithoutWhatOpensThem)
{
    struct Case {
        bool isPrivate;
        const char* url;
        const char* stored;
    };
    for (const Case& c : {
             Case { true, "https://example.test/private.xml?token=s3cr3t", "https://example.test/private.xml" },
             Case { true, "https://reader:s3cr3t@example.test/feed?key=s3cr3t&page=2#s3cr3t", "https://example.test/feed" },
             Case { true, "https://example.test/feed/", "https://example.test/feed/" },
             Case { true, "https://[s3cr3t/feed", "" },
             Case { false, "https://example.test/feed?page=s3cr3t", "https://example.test/feed?page=s3cr3t" } }) {
        StartupCache::Snapshot saved = snapshot();
        saved.allFeeds[0].url = QString::fromUtf8(c.url);
        saved.allFeeds[0].isPrivate = c.isPrivate;
        saved.feedsByChannel[5] = saved.allFeeds;
        (*saved.frontPageItems)[0].feedURL = QString::fromUtf8(c.url);
        (*saved.frontPageItems)[0].isPrivate = c.isPrivate;

        StartupCache cache(path());
        cache.save(saved);
        const std::optional<StartupCache::Snapshot> loaded = cache.load(scope());
        ASSERT_TRUE(loaded) << c.url;
        EXPECT_EQ(loaded->allFeeds[0].url, QString::fromUtf8(c.stored)) << c.url;
        EXPECT_EQ(loaded->feedsByChannel.at(5)[0].url, QString::fromUtf8(c.stored)) << c.url;
        EXPECT_EQ((*loaded->frontPageItems)[0].feedURL, QString::fromUtf8(c.stored)) << c.url;
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().contains("s3cr3t"), !c.isPrivate) << c.url;
    }
}

TEST_F(StartupCacheTest, TheFileIsPrivateFromTheStartAndItsFoldersAreCreated)
{
    StartupCache cache(path());
    cache.save(snapshot());
    ASSERT_TRUE(cache.load(scope()));
    EXPECT_EQ(modeOf(path()), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(path()).absolutePath()), 0700u);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files), QStringList { "startup-v1.json" });
}

TEST_F(StartupCacheTest, WritesTheKeysAsNamedWithDatesAsReferenceSeconds)
{
    const QJsonObject json = written();
    EXPECT_EQ(json.value("version").toInt(), 1);
    EXPECT_EQ(json.value("scope").toObject().value("server").toString(), "https://api.quenlark.test/");
    EXPECT_EQ(json.value("scope").toObject().value("userID").toString(), "user-1");
    EXPECT_TRUE(json.value("feedsByChannel").toObject().contains("5"));
    EXPECT_TRUE(json.value("feedsByChannel").toObject().contains("12"));
    // 2024-03-01 12:30:15.25 UTC is 730989015.25 seconds after 2001-01-01.
    EXPECT_DOUBLE_EQ(json.value("channels")[0].toObject().value("created_at").toDouble(), 730989015.25);
    EXPECT_TRUE(json.contains("frontPageItems"));
    EXPECT_TRUE(json.contains("frontPageTopChannels"));

    StartupCache::Snapshot bare = snapshot();
    bare.frontPageItems = std::nullopt;
    bare.frontPageTopChannels = std::nullopt;
    const QJsonObject withoutFrontPage = written(bare);
    EXPECT_FALSE(withoutFrontPage.contains("frontPageItems"));
    EXPECT_FALSE(withoutFrontPage.contains("frontPageTopChannels"));
}

TEST_F(StartupCacheTest, ASnapshotOfAnotherOwnerIsNotRestoredAndNotDeleted)
{
    StartupCache cache(path());
    cache.save(snapshot());
    struct Case {
        const char* name;
        StartupCache::Scope scope;
    };
    const std::vector<Case> cases {
        { "another user", scope(QStringLiteral("user-2")) },
        { "another server", { QUrl("https://other.quenlark.test/"), scope().issuer, "user-1" } },
        { "another issuer", { scope().server, QUrl("https://auth.other.test"), "user-1" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(cache.load(c.scope));
        EXPECT_TRUE(QFile::exists(path()));
    }
    EXPECT_TRUE(cache.load(scope()));
}

TEST_F(StartupCacheTest, FilesThatDoNotHoldAVersionOneSnapshotAreNoSnapshot)
{
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> change;
    };
    const std::vector<Case> cases {
        { "version 2", [](QJsonObject& json) { json["version"] = 2; } },
        { "no readItemIDs", [](QJsonObject& json) { json.remove("readItemIDs"); } },
        { "no channels", [](QJsonObject& json) { json.remove("channels"); } },
        { "no scope", [](QJsonObject& json) { json.remove("scope"); } },
        { "a feed list under a name that is no channel id",
            [](QJsonObject& json) {
                QJsonObject byChannel = json["feedsByChannel"].toObject();
                byChannel["news"] = QJsonArray();
                json["feedsByChannel"] = byChannel;
            } },
        { "a channel its decoder refuses",
            [](QJsonObject& json) {
                QJsonArray channels = json["channels"].toArray();
                QJsonObject channel = channels[0].toObject();
                channel.remove("name");
                channels[0] = channel;
                json["channels"] = channels;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject json = written();
        c.change(json);
        overwrite(QJsonDocument(json).toJson());
        EXPECT_FALSE(StartupCache(path()).load(scope()));
    }
    for (const QByteArray& garbage : { QByteArray("{\"version\": 1"), QByteArray(), QByteArray("[]") }) {
        overwrite(garbage);
        EXPECT_FALSE(StartupCache(path()).load(scope())) << garbage.constData();
    }
}

TEST_F(StartupCacheTest, AnOversizedFileIsNoSnapshotUntilTheNextSaveReplacesIt)
{
    const QByteArray json = QJsonDocument(written()).toJson();
    for (const qint64 size : { StartupCache::fileByteLimit, StartupCache::fileByteLimit + 1 }) {
        SCOPED_TRACE(size);
        // Still a valid snapshot: trailing white space only makes it larger.
        overwrite(json + QByteArray(size - json.size(), ' '));
        StartupCache cache(path());
        const bool fits = size <= StartupCache::fileByteLimit;
        EXPECT_EQ(cache.load(scope()).has_value(), fits);
        cache.save(snapshot());
        EXPECT_EQ(cache.load(scope()), snapshot());
        EXPECT_LT(QFileInfo(path()).size(), StartupCache::fileByteLimit);
    }
}

TEST_F(StartupCacheTest, AFileWithoutTheFrontPageStillRestoresTheNavigation)
{
    QJsonObject json = written();
    json.remove("frontPageItems");
    json.remove("frontPageTopChannels");
    overwrite(QJsonDocument(json).toJson());
    const std::optional<StartupCache::Snapshot> loaded = StartupCache(path()).load(scope());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->frontPageItems);
    EXPECT_FALSE(loaded->frontPageTopChannels);
    EXPECT_EQ(loaded->channels, snapshot().channels);
    EXPECT_EQ(loaded->feedsByChannel, snapshot().feedsByChannel);
}

TEST_F(StartupCacheTest, ALoadAfterAClearFindsNothing)
{
    StartupCache cache(path());
    cache.save(snapshot());
    cache.clear();
    EXPECT_FALSE(cache.load(scope()));
    EXPECT_FALSE(QFile::exists(path()));
    // Clearing when there is no file is harmless.
    cache.clear();
    EXPECT_FALSE(cache.load(scope()));
}

TEST_F(StartupCacheTest, ASnapshotThatCannotBeWrittenLeavesThePreviousFile)
{
    StartupCache cache(path());
    cache.save(snapshot());
    StartupCache::Snapshot unwritable = snapshot();
    unwritable.channels[0].createdAt = QDateTime();
    cache.save(unwritable);
    EXPECT_EQ(cache.load(scope()), snapshot());

    // A folder that cannot be made is no failure either.
    QFile blocker(m_folder.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    StartupCache blocked(blocker.fileName() + QStringLiteral("/startup-v1.json"));
    blocked.save(snapshot());
    EXPECT_FALSE(blocked.load(scope()));
}

TEST(StartupCacheLocation, LivesInTheApplicationsCachesFolder)
{
    const QString path = StartupCache().filePath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/startup-v1.json")));
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)));
}

} // namespace
