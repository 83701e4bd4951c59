#include "ApiFixture.h"

#include "Networking/FeedItemsPage.h"
#include "Networking/ReaderBoilerplate.h"
#include "Networking/RefreshResult.h"

#include <QDateTime>
#include <QUrlQuery>
#include <algorithm>
#include <set>

namespace {
bool newestFirst(const std::vector<FeedItem>& items)
{
    return std::is_sorted(items.begin(), items.end(), [](const FeedItem& a, const FeedItem& b) {
        return a.publishedAt != b.publishedAt ? *a.publishedAt > *b.publishedAt : a.id > b.id;
    });
}

QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

class FeedItemApi : public ApiFixture {
protected:
    FeedItemsPage page(const QString& query)
    {
        return data<FeedItemsPage>(apiGet(QStringLiteral("/feed-items?") + query));
    }

    // Every article of the list, page after page.
    std::vector<FeedItem> everything(const QString& scope, qint64 limit)
    {
        std::vector<FeedItem> items;
        std::optional<QString> cursor;
        for (int pages = 0; pages < 100; ++pages) {
            const FeedItemsPage next = page(scope + QStringLiteral("&limit=%1").arg(limit)
                + (cursor ? QStringLiteral("&cursor=") + percentEncoded(*cursor) : QString()));
            EXPECT_EQ(next.hasNewer, cursor.has_value());
            items.insert(items.end(), next.items.begin(), next.items.end());
            if (!next.hasMore)
                break;
            EXPECT_TRUE(next.nextCursor);
            cursor = next.nextCursor;
        }
        return items;
    }
};

TEST_F(FeedItemApi, PagesThroughAChannelByCursorWithoutGapsOrRepeats)
{
    const FeedItemsPage first = page(QStringLiteral("channel_id=101&limit=25&include_total=false"));
    EXPECT_EQ(first.items.size(), 25u);
    EXPECT_EQ(first.page, 1);
    EXPECT_EQ(first.limit, 25);
    EXPECT_TRUE(first.hasMore);
    EXPECT_FALSE(first.hasNewer);
    EXPECT_FALSE(first.totalCount);
    EXPECT_TRUE(first.topChannels.empty());
    const FeedItem& item = first.items.front();
    EXPECT_TRUE(item.feedTitle && item.feedFavicon && item.feedURL && item.content && item.cursor && item.createdAt);
    EXPECT_TRUE(item.url->startsWith(service.baseUrl().toString() + QStringLiteral("/demo-site/")));

    const std::vector<FeedItem> all = everything(QStringLiteral("channel_id=101"), 25);
    const std::vector<qint64> allIDs = idsOf(all);
    EXPECT_EQ(all.size(), 122u);
    EXPECT_EQ(std::set<qint64>(allIDs.begin(), allIDs.end()).size(), all.size()) << "no article twice";
    EXPECT_TRUE(newestFirst(all));
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const FeedItem& item) { return item.feedID >= 11 && item.feedID <= 14; }));
    EXPECT_EQ(page(QStringLiteral("channel_id=101&include_total=true")).totalCount, 122);

    EXPECT_EQ(everything(QStringLiteral("feed_id=20"), 7).size(), 30u) << "a feed of a subscribed channel";
    EXPECT_EQ(everything(QStringLiteral("include_total=false"), 100).size(), 332u - 26 - 24) << "latest: every feed of the person, not the two of other people only";
}

TEST_F(FeedItemApi, ReportsWhichArticlesOfThePageWereRead)
{
    const FeedItemsPage latest = page(QStringLiteral("feed_id=12&limit=30"));
    const std::vector<qint64> pageIDs = idsOf(latest.items);
    EXPECT_FALSE(latest.readItemIDs.empty());
    EXPECT_LT(latest.readItemIDs.size(), latest.items.size());
    for (const qint64 id : latest.readItemIDs)
        EXPECT_NE(std::find(pageIDs.begin(), pageIDs.end(), id), pageIDs.end());

    const qint64 unread = latest.items.front().id;
    ASSERT_EQ(std::count(latest.readItemIDs.begin(), latest.readItemIDs.end(), unread), 0);
    const QJsonObject impression { { QStringLiteral("item_id"), unread }, { QStringLiteral("event_type"), QStringLiteral("impression") } };
    ASSERT_EQ(call("POST", QStringLiteral("/events"), impression).status, 202);
    EXPECT_EQ(page(QStringLiteral("feed_id=12&limit=1")).readItemIDs, std::vector<qint64> {}) << "an impression is no reading";

    const QJsonObject view {
        { QStringLiteral("item_id"), unread },
        { QStringLiteral("channel_id"), 101 },
        { QStringLiteral("event_type"), QStringLiteral("detail_view") },
        { QStringLiteral("metadata"), QJsonObject { { QStringLiteral("client"), QStringLiteral("linux") } } },
    };
    ASSERT_EQ(call("POST", QStringLiteral("/events"), view).status, 202);
    EXPECT_EQ(page(QStringLiteral("feed_id=12&limit=1")).readItemIDs, std::vector<qint64> { unread });

    struct Case {
        const char* name;
        QJsonObject body;
    };
    const Case refused[] {
        { "no event type", { { QStringLiteral("item_id"), unread } } },
        { "id as text", { { QStringLiteral("item_id"), QStringLiteral("1") }, { QStringLiteral("event_type"), QStringLiteral("impression") } } },
        { "value as text", { { QStringLiteral("item_id"), unread }, { QStringLiteral("event_type"), QStringLiteral("reader_load") }, { QStringLiteral("value"), QStringLiteral("12") } } },
        { "metadata with a number", { { QStringLiteral("item_id"), unread }, { QStringLiteral("event_type"), QStringLiteral("reader_load") }, { QStringLiteral("metadata"), QJsonObject { { QStringLiteral("source"), 1 } } } } },
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        expectError(call("POST", QStringLiteral("/events"), c.body), 400, QStringLiteral("bad_request"));
    }
}

TEST_F(FeedItemApi, PagesAroundAnArticleAndFromEitherEnd)
{
    const std::vector<FeedItem> all = everything(QStringLiteral("channel_id=102"), 100);
    ASSERT_GT(all.size(), 60u);
    const qint64 anchor = all[40].id;

    const FeedItemsPage around = page(QStringLiteral("channel_id=102&limit=25&around_id=%1").arg(anchor));
    ASSERT_EQ(around.items.size(), 25u);
    EXPECT_TRUE(around.hasNewer);
    EXPECT_TRUE(around.hasMore);
    const auto start = std::find_if(all.begin(), all.end(), [&](const FeedItem& item) { return item.id == around.items.front().id; }) - all.begin();
    EXPECT_EQ(idsOf(around.items), idsOf(std::vector<FeedItem>(all.begin() + start, all.begin() + start + 25))) << "a slice of the list";
    EXPECT_EQ(around.items[40 - start].id, anchor);
    EXPECT_EQ(start, 40 - 8) << "a third of the page is newer than the anchor";

    const FeedItemsPage newer = page(QStringLiteral("channel_id=102&limit=25&direction=newer&cursor=") + percentEncoded(*around.items.front().cursor));
    EXPECT_EQ(idsOf(newer.items), idsOf(std::vector<FeedItem>(all.begin() + std::max<qsizetype>(0, start - 25), all.begin() + start)));
    EXPECT_EQ(newer.hasMore, start > 25);
    const FeedItemsPage older = page(QStringLiteral("channel_id=102&limit=5&direction=older&cursor=") + percentEncoded(*around.items.back().cursor));
    EXPECT_EQ(idsOf(older.items), idsOf(std::vector<FeedItem>(all.begin() + start + 25, all.begin() + start + 30)));

    const FeedItemsPage top = page(QStringLiteral("channel_id=102&limit=25&direction=newer&cursor=") + percentEncoded(*all.front().cursor));
    EXPECT_TRUE(top.items.empty());
    EXPECT_FALSE(top.hasMore);
}

TEST_F(FeedItemApi, RefusesUnreadableListRequests)
{
    struct Case {
        QString query;
        int status;
        QString code;
    };
    const Case cases[] {
        { QStringLiteral("cursor=not-ours"), 400, QStringLiteral("invalid_cursor") },
        { QStringLiteral("direction=sideways&cursor=x"), 400, QStringLiteral("bad_request") },
        { QStringLiteral("limit=0"), 400, QStringLiteral("bad_request") },
        { QStringLiteral("limit=101"), 400, QStringLiteral("bad_request") },
        { QStringLiteral("include_total=1"), 400, QStringLiteral("bad_request") },
        { QStringLiteral("feed_id=999"), 404, QStringLiteral("not_found") },
        { QStringLiteral("channel_id=204"), 404, QStringLiteral("not_found") },
        { QStringLiteral("channel_id=101&around_id=20001"), 404, QStringLiteral("not_found") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        expectError(apiGet(QStringLiteral("/feed-items?") + c.query), c.status, c.code);
    }
}

TEST_F(FeedItemApi, FrontPageShowsPicturedArticlesAndChannelCardsFirst)
{
    const auto first = data<FeedItemsPage>(apiGet(QStringLiteral("/front-page?limit=48")));
    EXPECT_EQ(first.items.size(), 48u);
    EXPECT_TRUE(std::all_of(first.items.begin(), first.items.end(), [](const FeedItem& item) { return item.imageURL.has_value(); }));
    EXPECT_TRUE(newestFirst(first.items));
    ASSERT_EQ(first.topChannels.size(), 4u);
    EXPECT_EQ(first.topChannels[0].slug, QStringLiteral("morning-brief"));
    EXPECT_EQ(first.topChannels[0].feedCount, 4);
    EXPECT_EQ(first.topChannels[0].feedFavicons.size(), 4u);
    ASSERT_TRUE(first.nextCursor);

    const auto second = data<FeedItemsPage>(apiGet(QStringLiteral("/front-page?limit=48&cursor=") + percentEncoded(*first.nextCursor)));
    EXPECT_TRUE(second.topChannels.empty());
    EXPECT_EQ(second.page, 2);
    EXPECT_LT(*second.items.front().publishedAt, *first.items.back().publishedAt);
}

TEST_F(FeedItemApi, OneArticleItsReaderTextAndItsSitesBoilerplate)
{
    const auto item = data<FeedItem>(apiGet(QStringLiteral("/feed-item?item_id=11034")));
    EXPECT_EQ(item.feedID, 11);
    EXPECT_EQ(item, page(QStringLiteral("feed_id=11&limit=1")).items.front()) << "the same record as in the list";

    const QJsonObject reader = dataJson(apiGet(QStringLiteral("/feed-item/reader-content?item_id=11034"))).toObject();
    EXPECT_EQ(reader.value(QStringLiteral("content")).toString(), *item.content);
    EXPECT_EQ(reader.value(QStringLiteral("title")).toString(), item.title);
    EXPECT_TRUE(reader.value(QStringLiteral("byline")).isString());
    expectError(apiGet(QStringLiteral("/feed-item/reader-content?item_id=13010")), 404, QStringLiteral("reader_content_missing"));

    const auto context = data<ReaderBoilerplate>(apiGet(QStringLiteral("/feed-item/reader-context?item_id=11034")));
    ASSERT_EQ(context.blocks.size(), 2u);
    EXPECT_EQ(context.blocks[1].side, QStringLiteral("end"));
    EXPECT_TRUE(data<ReaderBoilerplate>(apiGet(QStringLiteral("/feed-item/reader-context?item_id=14001"))).blocks.empty());

    const auto page = ServiceFixture::getUrl(QUrl(*item.url));
    EXPECT_EQ(page.status, 200) << "the article's own page, on the demo site";
    EXPECT_TRUE(page.body.contains(item.title.toHtmlEscaped().toUtf8()));
    EXPECT_TRUE(page.body.contains(context.blocks[0].text.toUtf8()));

    expectError(apiGet(QStringLiteral("/feed-item?item_id=99")), 404, QStringLiteral("not_found"));
    expectError(apiGet(QStringLiteral("/feed-item")), 400, QStringLiteral("bad_request"));
}

TEST_F(FeedItemApi, RefreshBringsANewArticleNowAndThen)
{
    const FeedItem before = page(QStringLiteral("channel_id=101&limit=1")).items.front();
    const auto refreshed = data<RefreshResult>(call("POST", QStringLiteral("/feeds/refresh?channel_id=101")));
    EXPECT_EQ(refreshed.processed, 1);
    EXPECT_EQ(refreshed.feedCount, 4);
    EXPECT_TRUE(refreshed.message);

    const FeedItemsPage after = page(QStringLiteral("channel_id=101&limit=2"));
    EXPECT_NE(after.items.front().id, before.id);
    EXPECT_EQ(after.items[1].id, before.id);
    EXPECT_LT(after.items.front().publishedAt->secsTo(QDateTime::currentDateTimeUtc()), 60);
    const FeedItemsPage olderThanNew = page(QStringLiteral("channel_id=101&limit=2&cursor=") + percentEncoded(*after.items.front().cursor));
    EXPECT_TRUE(olderThanNew.hasNewer);

    EXPECT_EQ(data<RefreshResult>(call("POST", QStringLiteral("/feeds/refresh"))).processed, 0) << "not again right away";
    expectError(call("POST", QStringLiteral("/feeds/refresh?channel_id=204")), 404, QStringLiteral("not_found"));
}
