/*
 * Exercises saved searches from listing and creating to reordering, deleting and reading their
 * matches. The tests combine demo searches 301 to 304 with searches they create themselves, and
 * list() fetches the current state again after a change. Items come in pages whose cursor is a
 * page number, while the feeds route counts matches over the whole search.
 */
#include "ApiFixture.h"

#include "Networking/FeedItemsPage.h"
#include "Networking/SavedSearch.h"

#include <algorithm>

namespace {
// Holds only the two fields that creating a search needs; tests that send a channel or leave out
// the scope write their own object.
QJsonObject newSearch(const QString& query, const QString& scope)
{
    return QJsonObject { { QStringLiteral("query"), query }, { QStringLiteral("scope"), scope } };
}
} // namespace

class SavedSearchApi : public ApiFixture {
protected:
    // Asks the service on every call, so a list taken earlier keeps its old values and can be
    // compared with a new one.
    SavedSearchList list() { return data<SavedSearchList>(apiGet(QStringLiteral("/saved-searches"))); }
};

TEST_F(SavedSearchApi, ListsSearchesInTheirOrderWithNamesAndNewMatches)
{
    const SavedSearchList searches = list();
    // The order matters here, and the checks below index into the list by it.
    ASSERT_EQ(idsOf(searches.searches), (std::vector<qint64> { 301, 302, 303, 304 }));
    EXPECT_EQ(searches.searches[1].channelName, QStringLiteral("Morning Brief"));
    EXPECT_EQ(searches.searches[1].scopeLabel(), QStringLiteral("in #Morning Brief"));
    EXPECT_EQ(searches.searches[2].feedTitle, QStringLiteral("Marsh Light Observatory"));
    EXPECT_FALSE(searches.searches[2].unavailable);
    // A search outlives its channel: it stays in the list, marked unavailable, and still carries
    // the channel's name.
    EXPECT_TRUE(searches.searches[3].unavailable) << "its channel is gone";
    EXPECT_EQ(searches.searches[3].channelName, QStringLiteral("Weekend Trips"));
    EXPECT_LE(searches.searches[2].newCount, 25);

    // Looks for any search with new matches instead of fixing an id, so the test does not depend
    // on which one has them.
    const auto withNews = std::find_if(searches.searches.begin(), searches.searches.end(), [](const SavedSearch& s) { return s.newCount > 0; });
    ASSERT_NE(withNews, searches.searches.end()) << "some saved search has new matches";
    EXPECT_EQ(call("POST", QStringLiteral("/saved-searches/%1/viewed").arg(withNews->id)).status, 200);
    const SavedSearchList viewed = list();
    // Finds the search again by id, since marking it as viewed shows only in the newly fetched
    // list.
    const auto same = std::find_if(viewed.searches.begin(), viewed.searches.end(), [&](const SavedSearch& s) { return s.id == withNews->id; });
    EXPECT_EQ(same->newCount, 0);
    EXPECT_FALSE(same->hasMoreNew);
}

TEST_F(SavedSearchApi, CreateChangeReorderAndDelete)
{
    // The blanks around the word are deliberate: the service has to trim them, as the query check
    // below shows.
    const auto created = call("POST", QStringLiteral("/saved-searches"),
        QJsonObject { { QStringLiteral("query"), QStringLiteral(" lantern ") }, { QStringLiteral("scope"), QStringLiteral("library") },
            { QStringLiteral("channel_id"), 101 } });
    ASSERT_EQ(created.status, 201) << created.body.constData();
    const SavedSearch search = data<SavedSearch>(created);
    EXPECT_EQ(search.query, QStringLiteral("lantern"));
    EXPECT_EQ(search.channelID, 101);
    EXPECT_EQ(search.channelName, QStringLiteral("Morning Brief"));
    EXPECT_EQ(search.newCount, 0) << "nothing is new to a search saved just now";

    const QString path = QStringLiteral("/saved-searches/%1").arg(search.id);
    // The body carries the query alone, so a change need not repeat the scope or channel.
    EXPECT_EQ(data<SavedSearch>(call("PUT", path, QJsonObject { { QStringLiteral("query"), QStringLiteral("lamp") } })).query, QStringLiteral("lamp"));
    ASSERT_EQ(call("PUT", QStringLiteral("/saved-searches/reorder"), QJsonObject { { QStringLiteral("ids"), QJsonArray { search.id, 303 } } }).status, 200);
    // The reorder request names just two searches. These come first in the given order, and the
    // rest follow in the order they had: 301, 302, 304.
    EXPECT_EQ(idsOf(list().searches), (std::vector<qint64> { search.id, 303, 301, 302, 304 }));
    ASSERT_EQ(call("DELETE", path).status, 200);
    EXPECT_EQ(idsOf(list().searches), (std::vector<qint64> { 303, 301, 302, 304 }));

    // A missing scope is a malformed request (400), while a scope with an unknown value is
    // understood but refused (422). The row for the deleted search uses the path removed above, so
    // it has to come after the DELETE.
    expectRefusals({
        { "blank query", "POST", QStringLiteral("/saved-searches"), newSearch(QStringLiteral(" "), QStringLiteral("all")), 422, QStringLiteral("query_required") },
        { "unknown scope", "POST", QStringLiteral("/saved-searches"), newSearch(QStringLiteral("x"), QStringLiteral("everything")), 422, QStringLiteral("invalid_scope") },
        { "no scope", "POST", QStringLiteral("/saved-searches"), { { QStringLiteral("query"), QStringLiteral("x") } }, 400, QStringLiteral("bad_request") },
        { "private channel of someone else", "POST", QStringLiteral("/saved-searches"),
            { { QStringLiteral("query"), QStringLiteral("x") }, { QStringLiteral("scope"), QStringLiteral("all") }, { QStringLiteral("channel_id"), 204 } }, 404, QStringLiteral("not_found") },
        { "deleted search", "PUT", path, { { QStringLiteral("query"), QStringLiteral("x") } }, 404, QStringLiteral("not_found") },
        { "blank new query", "PUT", QStringLiteral("/saved-searches/301"), { { QStringLiteral("query"), QString() } }, 422, QStringLiteral("query_required") },
    });
}

TEST_F(SavedSearchApi, ItemsArePagedByPageNumberAndFeedsCountTheirMatches)
{
    // The expected numbers come from the thirty matches this word has in the library: 20 on the
    // first page and 10 on the second.
    const SavedSearch search = data<SavedSearch>(call("POST", QStringLiteral("/saved-searches"), newSearch(QStringLiteral("Tidewater"), QStringLiteral("library"))));
    const QString base = QStringLiteral("/saved-searches/%1").arg(search.id);

    const auto first = data<FeedItemsPage>(apiGet(base + QStringLiteral("/items?format=feed_items&page=1")));
    EXPECT_EQ(first.items.size(), 20u);
    // The cursor is simply the number of the next page as text, which is why it can be passed as
    // the page parameter below.
    EXPECT_EQ(first.nextCursor, QStringLiteral("2"));
    EXPECT_TRUE(first.hasMore);
    EXPECT_TRUE(first.items[0].searchSnippet);
    const auto second = data<FeedItemsPage>(apiGet(base + QStringLiteral("/items?format=feed_items&page=") + *first.nextCursor));
    EXPECT_EQ(second.items.size(), 10u);
    EXPECT_FALSE(second.nextCursor);
    EXPECT_EQ(second.page, 2);

    const auto feeds = data<std::vector<SavedSearchFeed>>(apiGet(base + QStringLiteral("/feeds")));
    ASSERT_EQ(feeds.size(), 1u);
    EXPECT_EQ(feeds[0].id, 12);
    // Counts all matches of the feed, the sum of both pages, and not those of a single page.
    EXPECT_EQ(feeds[0].matchCount, 30);
    EXPECT_EQ(data<FeedItemsPage>(apiGet(base + QStringLiteral("/items?format=feed_items&feed=11"))).items.size(), 0u);
    // The filter is applied before paging: all thirty matches lie in feed 12, so its second page
    // again holds ten.
    EXPECT_EQ(data<FeedItemsPage>(apiGet(base + QStringLiteral("/items?format=feed_items&page=2&feed=12"))).items.size(), 10u);

    EXPECT_TRUE(data<FeedItemsPage>(apiGet(QStringLiteral("/saved-searches/304/items?format=feed_items"))).items.empty())
        << "an unavailable search has no matches";
    // The items route insists on the format parameter, whereas an unknown search is a 404.
    expectError(apiGet(base + QStringLiteral("/items?page=1")), 400, QStringLiteral("bad_request"));
    expectError(apiGet(QStringLiteral("/saved-searches/9/feeds")), 404, QStringLiteral("not_found"));
}
