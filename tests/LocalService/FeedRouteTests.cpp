#include "ApiFixture.h"

#include "Networking/Feed.h"
#include "Networking/FeedItemsPage.h"
#include "Networking/FeedPrivacyPatterns.h"
#include "Networking/FeedValidation.h"

#include <algorithm>

namespace {
QJsonObject newFeed(const QString& url, qint64 channelID, bool isPrivate, const QString& title = QString())
{
    return QJsonObject {
        { QStringLiteral("title"), title },
        { QStringLiteral("url"), url },
        { QStringLiteral("channel_id"), channelID },
        { QStringLiteral("is_private"), isPrivate },
    };
}
} // namespace

class FeedApi : public ApiFixture {
protected:
    std::vector<Feed> feedsOf(qint64 channelID)
    {
        return data<std::vector<Feed>>(apiGet(QStringLiteral("/feeds?channel_id=%1").arg(channelID)));
    }
};

TEST_F(FeedApi, ListsAChannelsFeedsInOrderOrEveryFeedOfThePersonOnce)
{
    const auto morning = feedsOf(101);
    EXPECT_EQ(idsOf(morning), (std::vector<qint64> { 11, 12, 13, 14 }));
    EXPECT_TRUE(std::all_of(morning.begin(), morning.end(), [](const Feed& feed) { return feed.channelID == 101; }));
    EXPECT_EQ(morning[0].title, QStringLiteral("Lanternworks Journal"));
    ASSERT_TRUE(morning[0].faviconURL);

    const auto workbench = feedsOf(102);
    EXPECT_TRUE(workbench[2].isPrivate);
    EXPECT_TRUE(workbench[3].isUnavailable);
    EXPECT_TRUE(feedsOf(103)[0].isNewsletter);
    EXPECT_EQ(idsOf(feedsOf(202)), (std::vector<qint64> { 13, 22 })) << "a public channel of someone else can be read";

    const auto all = data<std::vector<Feed>>(apiGet(QStringLiteral("/feeds")));
    EXPECT_EQ(idsOf(all), (std::vector<qint64> { 11, 12, 13, 14, 15, 16, 17, 24, 18, 19, 20, 21 }));
    EXPECT_EQ(all.back().channelID, 201);

    expectError(apiGet(QStringLiteral("/feeds?channel_id=204")), 404, QStringLiteral("not_found"));
    expectError(apiGet(QStringLiteral("/feeds?channel_id=ten")), 400, QStringLiteral("bad_request"));
}

TEST_F(FeedApi, CatalogueOffersPublicFeedsTheChannelLacks)
{
    const auto offered = data<std::vector<Feed>>(apiGet(QStringLiteral("/feeds/available?channel_id=101")));
    EXPECT_EQ(idsOf(offered).size(), 5u);
    for (const Feed& feed : offered) {
        EXPECT_FALSE(feed.channelID == 101 || feed.isPrivate || feed.isNewsletter || feed.isUnavailable) << feed.id;
        EXPECT_TRUE(feed.id > 14) << "feeds already in the channel are not offered";
    }
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end(), [](const Feed& a, const Feed& b) { return a.title.localeAwareCompare(b.title) < 0; }));
    EXPECT_EQ(idsOf(data<std::vector<Feed>>(apiGet(QStringLiteral("/feeds/available")))), (std::vector<qint64> { 23, 22 }))
        << "without a channel: what none of the person's channels has";
}

TEST_F(FeedApi, PrivacyPatternsAreABareRecordTheClientApplies)
{
    const auto response = apiGet(QStringLiteral("/feeds/privacy-patterns"));
    ASSERT_EQ(response.status, 200);
    EXPECT_FALSE(response.json().contains(QStringLiteral("status"))) << "not enveloped";
    const FeedPrivacyPatterns patterns = FeedPrivacyPatterns::decode(JSONObjectReader::fromBytes(response.body));
    EXPECT_EQ(patterns.privateReason(QStringLiteral("news.example/feed?Token=abc")), QStringLiteral("URL contains a credential parameter"));
    EXPECT_EQ(patterns.privateReason(QStringLiteral("https://shop.members.example/latest.xml")), QStringLiteral("Members-only feed"));
    EXPECT_EQ(patterns.privateReason(QStringLiteral("https://news.example/feed.xml")), std::nullopt);
}

TEST_F(FeedApi, ValidationJudgesAddressesWithoutFetching)
{
    const QString known = service.baseUrl().toString() + QStringLiteral("/demo-site/quiet-botany/feed.xml");
    struct Case {
        QString url;
        bool valid;
        QString title;
        std::optional<QString> error;
        bool discovers;
    };
    const Case cases[] {
        { known, true, QStringLiteral("Quiet Botany"), std::nullopt, false },
        { QStringLiteral("https://news.example/rss"), true, QStringLiteral("news.example"), std::nullopt, false },
        { QStringLiteral("https://news.example/about"), false, QString(), std::nullopt, true },
        { QStringLiteral("ftp://news.example/feed.xml"), false, QString(), QStringLiteral("Not a valid feed link"), false },
        { QStringLiteral("https://me:secret@news.example/feed"), false, QString(), QStringLiteral("Links with passwords aren’t supported"), false },
        { QStringLiteral("https://unreachable.example/feed"), false, QString(), QStringLiteral("Couldn’t reach the site"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const FeedValidation verdict = data<FeedValidation>(call("POST", QStringLiteral("/feeds/validate"),
            QJsonObject { { QStringLiteral("url"), c.url }, { QStringLiteral("is_private"), false } }));
        EXPECT_EQ(verdict.isValid, c.valid);
        EXPECT_EQ(verdict.feedTitle.value_or(QString()), c.title);
        EXPECT_EQ(verdict.error, c.error);
        ASSERT_EQ(verdict.discoveredFeeds.size(), c.discovers ? 1u : 0u);
        if (c.discovers) {
            EXPECT_EQ(verdict.discoveredFeeds[0].url, QStringLiteral("https://news.example/about/feed.xml"));
        }
    }
}

TEST_F(FeedApi, CreatingAFeedAddsItToTheChannelWithArticlesOfItsOwn)
{
    const auto created = call("POST", QStringLiteral("/feeds"), newFeed(QStringLiteral("https://lamplight.example/feed.xml"), 102, false));
    ASSERT_EQ(created.status, 201) << created.body.constData();
    const Feed feed = data<Feed>(created);
    EXPECT_EQ(feed.title, QStringLiteral("lamplight.example")) << "an empty title is made from the address";
    EXPECT_EQ(feed.channelID, 102);
    EXPECT_FALSE(feed.isPrivate);
    EXPECT_EQ(idsOf(feedsOf(102)).back(), feed.id);
    const auto page = data<FeedItemsPage>(apiGet(QStringLiteral("/feed-items?feed_id=%1").arg(feed.id)));
    EXPECT_EQ(page.items.size(), 8u);

    const auto again = call("POST", QStringLiteral("/feeds"), newFeed(QStringLiteral("https://lamplight.example/feed.xml"), 102, false));
    EXPECT_EQ(again.status, 200) << "the same address again is the same feed";
    EXPECT_EQ(data<Feed>(again).id, feed.id);

    const Feed secret = data<Feed>(call("POST", QStringLiteral("/feeds/private"),
        newFeed(QStringLiteral("https://lamplight.example/mine.xml?key=1"), 101, true, QStringLiteral("Mine"))));
    EXPECT_TRUE(secret.isPrivate);
    EXPECT_EQ(secret.title, QStringLiteral("Mine"));

    expectError(call("POST", QStringLiteral("/feeds"), newFeed(QStringLiteral("https://a.example/feed"), 201, false)), 404, QStringLiteral("not_found"));
    expectError(call("POST", QStringLiteral("/feeds"), newFeed(QStringLiteral("javascript:alert(1)"), 101, false)), 422, QStringLiteral("invalid_url"));
    expectError(call("POST", QStringLiteral("/feeds"), QJsonObject { { QStringLiteral("url"), QStringLiteral("https://a.example/feed") } }), 400, QStringLiteral("bad_request"));
}

TEST_F(FeedApi, ReorderMoveAndRemoveWithinOwnChannels)
{
    ASSERT_EQ(call("PUT", QStringLiteral("/feeds/reorder"), QJsonObject { { QStringLiteral("channel_id"), 101 }, { QStringLiteral("feed_ids"), QJsonArray { 14, 11 } } }).status, 200);
    EXPECT_EQ(idsOf(feedsOf(101)), (std::vector<qint64> { 14, 11, 12, 13 }));

    ASSERT_EQ(call("POST", QStringLiteral("/feeds/12/move"), QJsonObject { { QStringLiteral("from_channel_id"), 101 }, { QStringLiteral("to_channel_id"), 102 } }).status, 200);
    EXPECT_EQ(idsOf(feedsOf(101)), (std::vector<qint64> { 14, 11, 13 }));
    EXPECT_EQ(idsOf(feedsOf(102)).back(), 12);

    ASSERT_EQ(call("DELETE", QStringLiteral("/feeds/13/channels/101")).status, 200);
    EXPECT_EQ(idsOf(feedsOf(101)), (std::vector<qint64> { 14, 11 }));

    expectError(call("DELETE", QStringLiteral("/feeds/13/channels/101")), 404, QStringLiteral("not_found"));
    expectError(call("POST", QStringLiteral("/feeds/20/move"), QJsonObject { { QStringLiteral("from_channel_id"), 201 }, { QStringLiteral("to_channel_id"), 101 } }), 404, QStringLiteral("not_found"));
    expectError(call("PUT", QStringLiteral("/feeds/reorder"), QJsonObject { { QStringLiteral("channel_id"), 201 }, { QStringLiteral("feed_ids"), QJsonArray {} } }), 404, QStringLiteral("not_found"));
    expectError(call("PUT", QStringLiteral("/feeds/reorder"), QJsonObject { { QStringLiteral("channel_id"), 101 }, { QStringLiteral("feed_ids"), QJsonArray { QStringLiteral("14") } } }), 400, QStringLiteral("bad_request"));
}
