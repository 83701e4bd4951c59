/*
 * Checks which HTTP request an APIClient call produces and how its answer is decoded, with a fake
 * transport standing in for the network. The request tests fill a table of EndpointCase rows and
 * hand it to expectRequests, which runs each row on its own FakeAPIClient and compares the
 * recorded request with the row. The call helper lets operations with different result types share
 * one row type by dropping their results. The answer tests queue replies on the transport before
 * awaiting the operations that consume them, so replies and calls must stay in step. The refusal
 * tests expect an exception and an empty list of sent requests.
 */
#include "Networking/APIClient.h"
#include "Networking/PathSegmentError.h"
#include "support/APIErrorOf.h"
#include "support/Await.h"
#include "support/FakeAPIClient.h"

#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

using testing_support::apiErrorOf;
using testing_support::await;
using testing_support::FakeAPIClient;

namespace {

using Call = std::function<QCoro::Task<void>(APIClient&)>;

// One endpoint call and the request it must make.
struct EndpointCase {
    // Appended to every check in expectRequests, since a failure there would otherwise not tell
    // which row of the table it came from.
    const char* name;
    // Runs only when expectRequests invokes it, so whatever it needs from the test must be
    // captured by value or outlive the table.
    Call call;
    QByteArray method;
    // Compared in percent-encoded form, so an identifier holding a slash must show up as %2F and
    // not as an extra segment.
    const char* path; // after the host, as it went out
    // Percent-encoded and without the question mark. Parameters are expected in name order
    // whatever order the client adds them in. An empty string demands that the URL has no query
    // part at all.
    const char* query;
    // Compared byte for byte, so key order, spacing and escaping count, not just equivalent JSON.
    // Empty means that nothing may be sent as the body.
    QByteArray body;
};

// Runs every case against a fresh client and checks what went out. The answers are not the
// point here, so a failure to decode them is ignored.
void expectRequests(const std::vector<EndpointCase>& cases)
{
    // The client is created inside the loop so that the list of sent requests starts empty and the
    // count below belongs to this row alone.
    for (const EndpointCase& c : cases) {
        FakeAPIClient api;
        // No answer is queued, so operations that read a result may fail after their request is
        // recorded. Only APIError is caught; a PathSegmentError or CancelledError leaves this
        // function and fails the test.
        try {
            await(c.call(api.client));
        } catch (const APIError& error) {
            // An error of another kind, such as http, fails the row, but the request is still
            // examined afterwards because EXPECT does not return.
            EXPECT_EQ(error.kind(), APIError::Kind::decoding) << c.name << ": " << error.message().toStdString();
        }
        // Must be an ASSERT, as front() on an empty list is undefined. It returns from this
        // function, so one row that sends zero or two requests also skips the rows after it.
        ASSERT_EQ(api.transport->sent.size(), 1u) << c.name;
        const auto& sent = api.transport->sent.front();
        EXPECT_EQ(sent.method, c.method) << c.name;
        EXPECT_EQ(sent.path(), QString::fromUtf8(c.path)) << c.name;
        EXPECT_EQ(sent.query(), QString::fromUtf8(c.query)) << c.name;
        // The query text alone cannot tell a URL ending in a bare question mark from one without a
        // query, as both read as empty. hasQuery separates them.
        EXPECT_EQ(sent.url().hasQuery(), *c.query != '\0') << c.name;
        EXPECT_EQ(sent.body, c.body) << c.name;
        // Expected on every row, including GET and DELETE requests that carry no body.
        EXPECT_EQ(sent.header("Content-Type"), "application/json") << c.name;
        // The row fails if the client leaves out the token or sends one other than the one its
        // fake credentials supply.
        EXPECT_EQ(sent.header("Authorization"), "Bearer token-1") << c.name;
    }
}

// Wraps an operation returning a task of some type into the common Call signature, so that one
// vector can hold them all.
template <class F>
Call call(F operation)
{
    // The coroutine reads the captured operation through the closure object, so the closure must
    // stay alive until the task finishes. Table rows and the vectors of Call provide that. The
    // client is taken by reference and must outlive the task as well.
    return [operation](APIClient& client) -> QCoro::Task<void> { co_await operation(client); };
}

// Stands for a value that is present but has no text. Passed as an optional it still counts as
// given, so rows using it expect a parameter such as cursor= where std::nullopt expects no
// parameter.
const QString empty;

// Covers path choice, optional parameters and JSON bodies. The flag of reorderChannels selects the
// key, owned_channel_ids for true and subscribed_channel_ids for false, and the ids keep their
// order and duplicates: { 5, 5 } goes out as [5,5].
TEST(APIClientEndpoints, ProfileChannelsAndFeeds)
{
    // Bodies keep a fixed key order that is not alphabetical, so building them with QJsonObject,
    // which sorts its keys, would break these rows. Slashes in strings are escaped as \/. The
    // channel search is not trimmed: " C++ & more " becomes %20C%2B%2B%20%26%20more%20, with each
    // plus encoded because many servers read a bare one as a space. A private feed is posted to a
    // path of its own, yet is_private stays in the body.
    expectRequests({
        { "profile", call([](APIClient& c) { return c.profile(); }), "GET", "/api/v1/user", "", "" },
        { "channels", call([](APIClient& c) { return c.channels(); }), "GET", "/api/v1/channels", "", "" },
        { "reorder own channels", call([](APIClient& c) { return c.reorderChannels({ 3, 1, 2 }, true); }), "PUT",
            "/api/v1/channels/reorder", "", R"({"owned_channel_ids":[3,1,2]})" },
        { "reorder subscriptions", call([](APIClient& c) { return c.reorderChannels({ 5, 5 }, false); }), "PUT",
            "/api/v1/channels/reorder", "", R"({"subscribed_channel_ids":[5,5]})" },
        { "reorder feeds", call([](APIClient& c) { return c.reorderFeeds({ 9, 8 }, 4); }), "PUT", "/api/v1/feeds/reorder",
            "", R"({"channel_id":4,"feed_ids":[9,8]})" },
        { "reorder no feeds", call([](APIClient& c) { return c.reorderFeeds({}, 4); }), "PUT", "/api/v1/feeds/reorder", "",
            R"({"channel_id":4,"feed_ids":[]})" },
        { "create channel", call([](APIClient& c) { return c.createChannel(QStringLiteral("News"), empty, true); }),
            "POST", "/api/v1/channels", "", R"({"name":"News","description":"","is_public":true})" },
        { "update channel",
            call([](APIClient& c) { return c.updateChannel(7, QStringLiteral("N"), QStringLiteral("d \"q\""), false); }),
            "PUT", "/api/v1/channels/7", "", R"({"name":"N","description":"d \"q\"","is_public":false})" },
        { "delete channel", call([](APIClient& c) { return c.deleteChannel(7); }), "DELETE", "/api/v1/channels/7", "", "" },
        { "all feeds", call([](APIClient& c) { return c.feeds(std::nullopt); }), "GET", "/api/v1/feeds", "", "" },
        { "a channel's feeds", call([](APIClient& c) { return c.feeds(5); }), "GET", "/api/v1/feeds", "channel_id=5", "" },
        { "catalogue", call([](APIClient& c) { return c.availableFeeds(std::nullopt); }), "GET", "/api/v1/feeds/available",
            "", "" },
        { "a channel's catalogue", call([](APIClient& c) { return c.availableFeeds(-2); }), "GET",
            "/api/v1/feeds/available", "channel_id=-2", "" },
        { "privacy patterns", call([](APIClient& c) { return c.feedPrivacyPatterns(); }), "GET",
            "/api/v1/feeds/privacy-patterns", "", "" },
        { "empty channel search", call([](APIClient& c) { return c.searchChannels(empty); }), "GET",
            "/api/v1/channels/search", "q=", "" },
        { "channel search", call([](APIClient& c) { return c.searchChannels(QStringLiteral(" C++ & more ")); }), "GET",
            "/api/v1/channels/search", "q=%20C%2B%2B%20%26%20more%20", "" },
        { "subscribe", call([](APIClient& c) { return c.subscribeChannel(12); }), "POST", "/api/v1/channels/12/subscribe",
            "", "" },
        { "validate public feed", call([](APIClient& c) { return c.validateFeed(QStringLiteral("https://x.test/f"), false); }),
            "POST", "/api/v1/feeds/validate", "", R"({"url":"https:\/\/x.test\/f","is_private":false})" },
        { "create private feed",
            call([](APIClient& c) { return c.createFeed(empty, QStringLiteral("https://x.test/f"), 4, true); }), "POST",
            "/api/v1/feeds/private", "", R"({"title":"","url":"https:\/\/x.test\/f","channel_id":4,"is_private":true})" },
        { "create public feed",
            call([](APIClient& c) { return c.createFeed(QStringLiteral("T"), QStringLiteral("https://x.test/f"), 4, false); }),
            "POST", "/api/v1/feeds", "", R"({"title":"T","url":"https:\/\/x.test\/f","channel_id":4,"is_private":false})" },
        { "remove feed", call([](APIClient& c) { return c.removeFeed(10, 3); }), "DELETE", "/api/v1/feeds/10/channels/3",
            "", "" },
        { "move feed", call([](APIClient& c) { return c.moveFeed(10, 3, 4); }), "POST", "/api/v1/feeds/10/move", "",
            R"({"from_channel_id":3,"to_channel_id":4})" },
    });
}

// Article requests put their arguments in the query, even for the POST that refreshes feeds, whose
// body stays empty.
TEST(APIClientEndpoints, ArticlesAndTheReader)
{
    // Only the scope and the channel are set. The include_bookmarks, include_highlights and sort
    // values expected in the search row therefore come from defaults, and no after parameter
    // appears because days is unset.
    ArticleSearchFilters filters;
    filters.scope = QStringLiteral("library");
    filters.channelID = 3;
    // The front page cursor is opaque text and must survive intact, so its ending +/= is expected
    // as %2B%2F%3D. Unlike the channel search, the article search trims its text: " rust " goes
    // out as q=rust.
    expectRequests({
        { "reader content", call([](APIClient& c) { return c.readerContent(3); }), "GET",
            "/api/v1/feed-item/reader-content", "item_id=3", "" },
        { "article", call([](APIClient& c) { return c.feedItem(3); }), "GET", "/api/v1/feed-item", "item_id=3", "" },
        { "reader context", call([](APIClient& c) { return c.readerBoilerplate(3); }), "GET",
            "/api/v1/feed-item/reader-context", "item_id=3", "" },
        { "front page", call([](APIClient& c) { return c.frontPage(48, std::nullopt); }), "GET", "/api/v1/front-page",
            "limit=48", "" },
        { "front page later", call([](APIClient& c) { return c.frontPage(48, QStringLiteral("eyJpZCI6M30+/=")); }), "GET",
            "/api/v1/front-page", "cursor=eyJpZCI6M30%2B%2F%3D&limit=48", "" },
        { "front page empty cursor", call([](APIClient& c) { return c.frontPage(48, empty); }), "GET", "/api/v1/front-page",
            "cursor=&limit=48", "" },
        { "refresh all", call([](APIClient& c) { return c.refreshFeeds(std::nullopt, CancellationToken()); }), "POST", "/api/v1/feeds/refresh",
            "", "" },
        { "refresh channel", call([](APIClient& c) { return c.refreshFeeds(12, CancellationToken()); }), "POST", "/api/v1/feeds/refresh",
            "channel_id=12", "" },
        { "search", call([filters](APIClient& c) { return c.searchArticles(QStringLiteral(" rust "), 2, filters); }), "GET",
            "/api/v1/search",
            "channel_id=3&include_bookmarks=true&include_highlights=true&page=2&q=rust&scope=library&sort=relevance", "" },
    });
}

// The date bound depends on the clock, so this search cannot sit in a table with fixed query
// strings.
TEST(APIClientEndpoints, SearchSendsTheDayBoundOfToday)
{
    FakeAPIClient api;
    ArticleSearchFilters filters;
    filters.days = 7;
    // The expected day is computed before and after the call because UTC midnight may pass in
    // between. If the call straddles the change from 10 to 11 March, both 3 March and 4 March are
    // accepted.
    const QDate before = QDateTime::currentDateTimeUtc().date().addDays(-7);
    // With no answer queued the search ends in an APIError, but only after the request was
    // recorded, which is all this test needs.
    EXPECT_THROW(await(api.client.searchArticles(QStringLiteral("x"), 1, filters)), APIError);
    const QDate after = QDateTime::currentDateTimeUtc().date().addDays(-7);
    const QString query = api.onlyRequest().query();
    // A prefix check is enough to find the bound, since after sorts ahead of the other search
    // parameters. What follows the date is left unchecked.
    EXPECT_TRUE(query.startsWith(QStringLiteral("after=") + before.toString(Qt::ISODate))
        || query.startsWith(QStringLiteral("after=") + after.toString(Qt::ISODate)))
        << query.toStdString();
}

// A saved search stores less than a live search can filter by, and its result pages are addressed
// through a page parameter.
TEST(APIClientEndpoints, SavedSearches)
{
    ArticleSearchFilters narrowed;
    narrowed.scope = QStringLiteral("library");
    narrowed.channelID = 3;
    narrowed.feedID = 5;
    // The day range and the sort order are set on purpose although the expected body has neither:
    // creating a saved search must leave them out.
    narrowed.days = 7;
    narrowed.sort = QStringLiteral("newest");
    // The text is stored untrimmed, so " rust " keeps its spaces here while the article search
    // drops them. With default filters scope is still sent, as "all", but the absent channel and
    // feed are omitted. For items the cursor becomes the page: no cursor gives page=1, "2" gives
    // page=2, and an empty one gives page= and does not fall back to 1.
    expectRequests({
        { "list", call([](APIClient& c) { return c.savedSearches(); }), "GET", "/api/v1/saved-searches", "", "" },
        { "create", call([](APIClient& c) { return c.createSavedSearch(QStringLiteral("rust"), {}); }), "POST",
            "/api/v1/saved-searches", "", R"({"query":"rust","scope":"all"})" },
        { "create narrowed", call([narrowed](APIClient& c) { return c.createSavedSearch(QStringLiteral(" rust "), narrowed); }),
            "POST", "/api/v1/saved-searches", "", R"({"query":" rust ","scope":"library","channel_id":3,"feed_id":5})" },
        { "update", call([](APIClient& c) { return c.updateSavedSearch(42, QStringLiteral("go")); }), "PUT",
            "/api/v1/saved-searches/42", "", R"({"query":"go"})" },
        { "delete", call([](APIClient& c) { return c.deleteSavedSearch(42); }), "DELETE", "/api/v1/saved-searches/42", "",
            "" },
        { "reorder", call([](APIClient& c) { return c.reorderSavedSearches({ 3, 1, 2 }); }), "PUT",
            "/api/v1/saved-searches/reorder", "", R"({"ids":[3,1,2]})" },
        { "reorder none", call([](APIClient& c) { return c.reorderSavedSearches({}); }), "PUT",
            "/api/v1/saved-searches/reorder", "", R"({"ids":[]})" },
        { "first page", call([](APIClient& c) { return c.savedSearchItems(5, std::nullopt, std::nullopt); }), "GET",
            "/api/v1/saved-searches/5/items", "format=feed_items&page=1", "" },
        { "a feed's later page", call([](APIClient& c) { return c.savedSearchItems(5, 5, QStringLiteral("2")); }), "GET",
            "/api/v1/saved-searches/5/items", "feed=5&format=feed_items&page=2", "" },
        { "empty cursor", call([](APIClient& c) { return c.savedSearchItems(5, std::nullopt, empty); }), "GET",
            "/api/v1/saved-searches/5/items", "format=feed_items&page=", "" },
        { "feeds", call([](APIClient& c) { return c.savedSearchFeeds(42); }), "GET", "/api/v1/saved-searches/42/feeds", "",
            "" },
        { "viewed", call([](APIClient& c) { return c.markSavedSearchViewed(42); }), "POST",
            "/api/v1/saved-searches/42/viewed", "", "" },
    });
}

// One path serves the plain list, the list of a site and the related bookmarks; only the query
// tells them apart.
TEST(APIClientEndpoints, Bookmarks)
{
    // Related bookmarks ask for 5 entries when the section is exactly "site" and for 20 otherwise.
    // The comparison is case-sensitive, so "Site" gets limit=20 and is passed on unchanged. A slug
    // must remain one path segment: "a/b c?" becomes a%2Fb%20c%3F, where a raw slash would address
    // another resource and a raw question mark would start the query.
    expectRequests({
        { "first page", call([](APIClient& c) { return c.bookmarks(std::nullopt, std::nullopt); }), "GET", "/api/v1/bookmarks",
            "", "" },
        { "next page", call([](APIClient& c) { return c.bookmarks(1700, std::nullopt); }), "GET", "/api/v1/bookmarks",
            "before=1700", "" },
        { "a site", call([](APIClient& c) { return c.bookmarks(std::nullopt, QStringLiteral("example.com")); }), "GET",
            "/api/v1/bookmarks", "site=example.com", "" },
        { "a site's next page", call([](APIClient& c) { return c.bookmarks(1700, QStringLiteral("s")); }), "GET",
            "/api/v1/bookmarks", "before=1700&site=s", "" },
        { "empty site", call([](APIClient& c) { return c.bookmarks(std::nullopt, empty); }), "GET", "/api/v1/bookmarks",
            "site=", "" },
        { "related site section",
            call([](APIClient& c) { return c.relatedBookmarks(QStringLiteral("abc"), QStringLiteral("site"), std::nullopt); }),
            "GET", "/api/v1/bookmarks", "limit=5&related_to=abc&section=site", "" },
        { "related more section",
            call([](APIClient& c) { return c.relatedBookmarks(QStringLiteral("abc"), QStringLiteral("more"), 9); }), "GET",
            "/api/v1/bookmarks", "before=9&limit=20&related_to=abc&section=more", "" },
        { "section in other case",
            call([](APIClient& c) { return c.relatedBookmarks(QStringLiteral("abc"), QStringLiteral("Site"), std::nullopt); }),
            "GET", "/api/v1/bookmarks", "limit=20&related_to=abc&section=Site", "" },
        { "sites", call([](APIClient& c) { return c.bookmarkSites(); }), "GET", "/api/v1/bookmarks/sites", "", "" },
        { "open", call([](APIClient& c) { return c.bookmark(QStringLiteral("my-post")); }), "GET",
            "/api/v1/bookmarks/my-post", "", "" },
        { "open odd slug", call([](APIClient& c) { return c.bookmark(QStringLiteral("a/b c?")); }), "GET",
            "/api/v1/bookmarks/a%2Fb%20c%3F", "", "" },
        { "delete", call([](APIClient& c) { return c.deleteBookmark(QStringLiteral("my-post")); }), "DELETE",
            "/api/v1/bookmarks/my-post", "", "" },
        { "mark read", call([](APIClient& c) { return c.markBookmarkRead(QStringLiteral("my-post")); }), "PATCH",
            "/api/v1/bookmarks/my-post", "", R"({"is_read":true})" },
    });
}

// A single posts call chooses among three endpoints by the kind of selection, and each has its own
// page size and its own way to continue.
TEST(APIClientEndpoints, PostsForEachSelection)
{
    using S = SidebarSelection;
    // Selection and cursor are captured by value because the returned call runs later, when the
    // arguments of this lambda are gone.
    const auto posts = [](S selection, std::optional<QString> cursor) {
        return call([selection, cursor](APIClient& c) { return c.posts(selection, cursor); });
    };
    // Channels, feeds and the latest list share feed-items with limit=25, a feed adding channel_id
    // only when its channel is known. The front page uses limit=48. For a saved search the same
    // cursor argument travels as page, so "3" becomes page=3 and a missing one page=1.
    expectRequests({
        { "channel", posts(S::channel(3), std::nullopt), "GET", "/api/v1/feed-items",
            "channel_id=3&include_total=false&limit=25", "" },
        { "channel later", posts(S::channel(3), QStringLiteral("c")), "GET", "/api/v1/feed-items",
            "channel_id=3&cursor=c&include_total=false&limit=25", "" },
        { "feed alone", posts(S::feed(std::nullopt, 9), std::nullopt), "GET", "/api/v1/feed-items",
            "feed_id=9&include_total=false&limit=25", "" },
        { "feed in channel", posts(S::feed(3, 9), std::nullopt), "GET", "/api/v1/feed-items",
            "channel_id=3&feed_id=9&include_total=false&limit=25", "" },
        { "latest", posts(S::latest(), std::nullopt), "GET", "/api/v1/feed-items", "include_total=false&limit=25", "" },
        { "latest empty cursor", posts(S::latest(), empty), "GET", "/api/v1/feed-items",
            "cursor=&include_total=false&limit=25", "" },
        { "front page", posts(S::frontPage(), std::nullopt), "GET", "/api/v1/front-page", "limit=48", "" },
        { "front page later", posts(S::frontPage(), QStringLiteral("f2")), "GET", "/api/v1/front-page", "cursor=f2&limit=48",
            "" },
        { "saved search", posts(S::savedSearch(5, std::nullopt), std::nullopt), "GET", "/api/v1/saved-searches/5/items",
            "format=feed_items&page=1", "" },
        { "saved search feed later", posts(S::savedSearch(5, 7), QStringLiteral("3")), "GET",
            "/api/v1/saved-searches/5/items", "feed=7&format=feed_items&page=3", "" },
    });
}

// Bookmarks and highlights have calls of their own, so posts turns these selections down.
TEST(APIClientEndpoints, PostsRefuseCollectionsWithoutARequest)
{
    // Both the whole collection and its narrowed form are tried, since each is a separate
    // selection value that could slip into a feed-items request.
    for (const SidebarSelection& selection : { SidebarSelection::bookmarks(), SidebarSelection::bookmarkSite(QStringLiteral("s")),
             SidebarSelection::highlights(std::nullopt), SidebarSelection::highlights(QStringLiteral("f")) }) {
        FakeAPIClient api;
        // The refusal arrives as CancelledError and not as APIError, so callers that handle only
        // APIError will not catch it.
        EXPECT_THROW(await(api.client.posts(selection, std::nullopt)), CancelledError);
        EXPECT_TRUE(api.transport->sent.empty());
    }
}

// Covers how absent values are written, which differs between credentials and import plans.
TEST(APIClientEndpoints, ConnectedAccounts)
{
    // Has no server address. The body must then carry "server_url":null explicitly, not omit the
    // key.
    ConnectedAccountCredentials hosted { ConnectedAccountProvider::feedbin, QStringLiteral("u"), QStringLiteral("p"), std::nullopt };
    ConnectedAccountCredentials selfHosted { ConnectedAccountProvider::freshrss, QStringLiteral("u"), QStringLiteral("p"),
        QStringLiteral("https://rss.example") };
    // The first folder has no target channel and the second merges into channel 4. In contrast to
    // server_url, an absent channel_id is left out of the JSON altogether.
    OPMLImportPlan plan { { { QStringLiteral("k"), QStringLiteral("new"), std::nullopt },
        { QStringLiteral("m"), QStringLiteral("merge"), 4 } } };
    // Changing credentials takes the same structure as connecting, but the provider must not be
    // sent, as the account id in the path already identifies the account. Account ids are encoded
    // as one segment, so "a/b" becomes a%2Fb.
    expectRequests({
        { "list", call([](APIClient& c) { return c.connectedAccounts(); }), "GET", "/api/v1/connected-accounts", "", "" },
        { "connect hosted", call([hosted](APIClient& c) { return c.connectAccount(hosted); }), "POST",
            "/api/v1/connected-accounts", "", R"({"provider":"feedbin","username":"u","password":"p","server_url":null})" },
        { "connect self-hosted", call([selfHosted](APIClient& c) { return c.connectAccount(selfHosted); }), "POST",
            "/api/v1/connected-accounts", "",
            R"({"provider":"freshrss","username":"u","password":"p","server_url":"https:\/\/rss.example"})" },
        { "preview", call([](APIClient& c) { return c.connectedAccountPreview(QStringLiteral("acc-1")); }), "GET",
            "/api/v1/connected-accounts/acc-1/preview", "", "" },
        { "set up", call([plan](APIClient& c) { return c.setUpConnectedAccount(QStringLiteral("acc-1"), plan); }), "POST",
            "/api/v1/connected-accounts/acc-1/setup", "",
            R"({"folders":[{"key":"k","action":"new"},{"key":"m","action":"merge","channel_id":4}]})" },
        { "sync one segment", call([](APIClient& c) { return c.syncConnectedAccount(QStringLiteral("a/b")); }), "POST",
            "/api/v1/connected-accounts/a%2Fb/sync", "", "" },
        { "review keep",
            call([](APIClient& c) { return c.reviewConnectedAccount(QStringLiteral("acc-1"), ConnectedAccountReviewAction::keep); }),
            "POST", "/api/v1/connected-accounts/acc-1/review", "", R"({"action":"keep"})" },
        { "review apply",
            call([](APIClient& c) { return c.reviewConnectedAccount(QStringLiteral("acc-1"), ConnectedAccountReviewAction::apply); }),
            "POST", "/api/v1/connected-accounts/acc-1/review", "", R"({"action":"apply"})" },
        { "new sign-in drops the provider",
            call([selfHosted](APIClient& c) { return c.updateConnectedAccountCredentials(QStringLiteral("acc-1"), selfHosted); }),
            "PUT", "/api/v1/connected-accounts/acc-1/credentials", "",
            R"({"username":"u","password":"p","server_url":"https:\/\/rss.example"})" },
        { "disconnect", call([](APIClient& c) { return c.disconnectAccount(QStringLiteral("acc-1")); }), "DELETE",
            "/api/v1/connected-accounts/acc-1", "", "" },
    });
}

// Builds a highlight with only the two fields that decide its request path; the rest keep their
// defaults. A slug that is present but empty is distinct from no slug, and both forms are used by
// the tests.
Highlight highlightKeyed(std::optional<QString> slug, qint64 id)
{
    Highlight highlight;
    highlight.slug = std::move(slug);
    highlight.id = id;
    return highlight;
}

// Checks which key wins when several are given, for listing as well as for changing a highlight.
TEST(APIClientEndpoints, Highlights)
{
    // The arguments follow the order of APIClient::highlights, where item, before and related ids
    // share one type, so swapped values would compile unnoticed.
    const auto list = [](std::optional<qint64> itemID, std::optional<QString> bookmarkSlug, std::optional<QString> feedSlug,
                          std::optional<qint64> before, std::optional<qint64> relatedTo) {
        return call([=](APIClient& c) { return c.highlights(itemID, bookmarkSlug, feedSlug, before, relatedTo); });
    };
    // The item id is left unset and still goes out as "item_id":0 beside the bookmark slug. The
    // unset display and markdown forms of the quote are omitted, whereas the unset note is sent as
    // an empty string.
    CreateHighlight onBookmark;
    onBookmark.bookmarkSlug = QStringLiteral("b-1");
    onBookmark.quote = QStringLiteral("q");
    onBookmark.prefix = QStringLiteral("p ");
    onBookmark.suffix = QStringLiteral(" s");
    onBookmark.sourceView = QStringLiteral("web");
    // Without a bookmark slug the key disappears from the body. Prefix and suffix are unset here
    // and must still be sent as empty strings.
    CreateHighlight onArticle;
    onArticle.itemID = 42;
    onArticle.quote = QStringLiteral("q");
    onArticle.quoteDisplay = QStringLiteral("Q");
    onArticle.quoteMarkdown = QStringLiteral("*q*");
    onArticle.sourceView = QStringLiteral("reader");
    onArticle.note = QStringLiteral("n");
    // Copies the highlight and the note into the call, which outlives the temporaries that the
    // rows pass in.
    const auto update = [](Highlight highlight, QString note) {
        return call([=](APIClient& c) { return c.updateHighlight(highlight, note); });
    };
    const auto remove = [](Highlight highlight) { return call([=](APIClient& c) { return c.deleteHighlight(highlight); }); };
    // A bookmark slug replaces the item id: 42 together with "b-1" yields only bookmark_slug=b-1.
    // A feed slug does not, so it is combined with item_id. For updates and deletions the slug is
    // preferred, giving h7k2m and not 608, and a missing or empty slug falls back to the id.
    // Clearing a note sends "note":"" and does not drop the key.
    expectRequests({
        { "everything", list(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt), "GET",
            "/api/v1/highlights", "", "" },
        { "an article", list(42, std::nullopt, std::nullopt, std::nullopt, std::nullopt), "GET", "/api/v1/highlights",
            "item_id=42", "" },
        { "a bookmark wins over its article", list(42, QStringLiteral("b-1"), std::nullopt, std::nullopt, std::nullopt),
            "GET", "/api/v1/highlights", "bookmark_slug=b-1", "" },
        { "a feed's next page", list(std::nullopt, std::nullopt, QStringLiteral("a feed"), 600, std::nullopt), "GET",
            "/api/v1/highlights", "before=600&feed_slug=a%20feed", "" },
        { "related, sorted by name", list(7, std::nullopt, QStringLiteral("f"), 9, 7), "GET", "/api/v1/highlights",
            "before=9&feed_slug=f&item_id=7&related_to=7", "" },
        { "feeds", call([](APIClient& c) { return c.highlightFeeds(); }), "GET", "/api/v1/highlights/feeds", "", "" },
        { "create on a bookmark", call([onBookmark](APIClient& c) { return c.createHighlight(onBookmark); }), "POST",
            "/api/v1/highlights", "",
            R"({"bookmark_slug":"b-1","item_id":0,"quote":"q","prefix":"p ","suffix":" s","source_view":"web","note":""})" },
        { "create on an article", call([onArticle](APIClient& c) { return c.createHighlight(onArticle); }), "POST",
            "/api/v1/highlights", "",
            R"({"item_id":42,"quote":"q","quote_display":"Q","quote_markdown":"*q*","prefix":"","suffix":"","source_view":"reader","note":"n"})" },
        { "note by slug", update(highlightKeyed(QStringLiteral("h7k2m"), 608), QStringLiteral("Noted.")), "PATCH",
            "/api/v1/highlights/h7k2m", "", R"({"note":"Noted."})" },
        { "empty note by id", update(highlightKeyed(std::nullopt, 604), QString()), "PATCH", "/api/v1/highlights/604", "",
            R"({"note":""})" },
        { "empty slug: by id", update(highlightKeyed(QString(), 604), QStringLiteral("n")), "PATCH",
            "/api/v1/highlights/604", "", R"({"note":"n"})" },
        { "delete by slug, one segment", remove(highlightKeyed(QStringLiteral("a/b"), 3)), "DELETE", "/api/v1/highlights/a%2Fb",
            "", "" },
        { "delete by id", remove(highlightKeyed(std::nullopt, 604)), "DELETE", "/api/v1/highlights/604", "", "" },
        { "delete with empty slug: by id", remove(highlightKeyed(QString(), 604)), "DELETE", "/api/v1/highlights/604", "", "" },
    });
}

// Sender requests address the newsletter by its feed id in the path.
TEST(APIClientEndpoints, Newsletters)
{
    // Feed 0 is sent like any other id and not treated as absent. Blocking and unblocking share
    // one path and differ only in the flag, so the body is what decides the effect. Unsubscribing
    // must have no body at all, not even an empty object.
    expectRequests({
        { "address", call([](APIClient& c) { return c.newsletterAddress(); }), "GET", "/api/v1/newsletters/address", "", "" },
        { "sender", call([](APIClient& c) { return c.newsletterSender(18); }), "GET", "/api/v1/newsletters/feeds/18", "", "" },
        { "sender of feed 0", call([](APIClient& c) { return c.newsletterSender(0); }), "GET", "/api/v1/newsletters/feeds/0", "",
            "" },
        { "unblock", call([](APIClient& c) { return c.setNewsletterBlocked(12, false); }), "POST",
            "/api/v1/newsletters/feeds/12/block", "", R"({"blocked":false})" },
        { "block", call([](APIClient& c) { return c.setNewsletterBlocked(12, true); }), "POST",
            "/api/v1/newsletters/feeds/12/block", "", R"({"blocked":true})" },
        { "unsubscribe sends no body", call([](APIClient& c) { return c.unsubscribeNewsletter(12); }), "POST",
            "/api/v1/newsletters/feeds/12/unsubscribe", "", "" },
    });
}

// Import ids are strings placed in the path, so they get the same single-segment encoding as
// slugs.
TEST(APIClientEndpoints, OPMLImportStatusAndRetry)
{
    const QString uuid = QStringLiteral("5c8e2f1a-3b7d-4e6f-9a0b-1c2d3e4f5a6b");
    // In "../x?y" the slash and the question mark are encoded, giving ..%2Fx%3Fy. Left raw, the
    // leading dots would climb out of the imports path and the rest would become a query. The dots
    // themselves stay, which is harmless inside a longer segment.
    expectRequests({
        { "status", call([uuid](APIClient& c) { return c.opmlImportStatus(uuid); }), "GET",
            "/api/v1/opml/imports/5c8e2f1a-3b7d-4e6f-9a0b-1c2d3e4f5a6b", "", "" },
        { "status of an odd id, one segment", call([](APIClient& c) { return c.opmlImportStatus(QStringLiteral("../x?y")); }),
            "GET", "/api/v1/opml/imports/..%2Fx%3Fy", "", "" },
        { "retry", call([uuid](APIClient& c) { return c.retryOPMLImport(uuid); }), "POST",
            "/api/v1/opml/imports/5c8e2f1a-3b7d-4e6f-9a0b-1c2d3e4f5a6b/retry", "", "" },
    });
}

// An empty identifier would address the collection itself, and "." or ".." would be resolved away
// as relative path steps. Encoding cannot prevent that, because a percent-encoded dot is
// equivalent to a plain one, so these values have to be refused.
TEST(APIClientEndpoints, IdentifiersThatNameNoSingleItemAreRefusedBeforeAnyRequest)
{
    // The lambdas capture nothing and take the identifier by value, which puts it in the coroutine
    // frame and keeps it valid until the task ends. The highlight entries use ids 0 and -4 to show
    // that the fallback from slug to id accepts positive ids only among the values tried here.
    const std::vector<std::function<QCoro::Task<void>(APIClient&, QString)>> operations {
        [](APIClient& c, QString id) -> QCoro::Task<void> { co_await c.bookmark(id); },
        [](APIClient& c, QString id) -> QCoro::Task<void> { co_await c.deleteBookmark(id); },
        [](APIClient& c, QString id) -> QCoro::Task<void> { co_await c.markBookmarkRead(id); },
        [](APIClient& c, QString id) -> QCoro::Task<void> { co_await c.syncConnectedAccount(id); },
        [](APIClient& c, QString id) -> QCoro::Task<void> { co_await c.disconnectAccount(id); },
        [](APIClient& c, QString id) -> QCoro::Task<void> { co_await c.opmlImportStatus(id); },
        [](APIClient& c, QString id) -> QCoro::Task<void> { co_await c.retryOPMLImport(id); },
        // A highlight without a usable slug and without an id names nothing either.
        [](APIClient& c, QString slug) -> QCoro::Task<void> { co_await c.updateHighlight(highlightKeyed(slug, 0), QString()); },
        [](APIClient& c, QString slug) -> QCoro::Task<void> { co_await c.deleteHighlight(highlightKeyed(slug, 0)); },
        [](APIClient& c, QString slug) -> QCoro::Task<void> { co_await c.deleteHighlight(highlightKeyed(slug, -4)); },
    };
    for (const auto& operation : operations) {
        for (const QString& id : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
            // A new client for each pair of operation and identifier keeps the two checks for no
            // activity meaningful.
            FakeAPIClient api;
            EXPECT_THROW(await(operation(api.client, id)), PathSegmentError) << id.toStdString();
            EXPECT_TRUE(api.transport->sent.empty());
            // The identifier has to be rejected before credentials are consulted, so a bad one
            // cannot trigger token work either.
            EXPECT_EQ(api.credentials->validTokenRequests, 0);
        }
    }
}

// Separates three answers that are easy to confuse: data that is null, data that is an empty list,
// and no data field at all.
TEST(APIClientEndpoints, ListsThatMayBeNullAndListsThatMustBePresent)
{
    FakeAPIClient api;
    // Queues one null for each of the three calls that follow. Adding a call there requires
    // another answer here.
    for (int i = 0; i < 3; ++i)
        api.transport->answerData("null");
    // For these three lists null data counts as an empty list, not as an error.
    EXPECT_TRUE(await(api.client.channels()).empty());
    EXPECT_TRUE(await(api.client.availableFeeds(std::nullopt)).empty());
    EXPECT_TRUE(await(api.client.searchChannels(QStringLiteral("x"))).empty());

    // These lists are stricter: null is a decoding error for them.
    const std::vector<Call> required {
        call([](APIClient& c) { return c.feeds(std::nullopt); }),
        call([](APIClient& c) { return c.savedSearchFeeds(1); }),
        call([](APIClient& c) { return c.bookmarkSites(); }),
    };
    for (const Call& operation : required) {
        api.transport->answerData("null");
        EXPECT_EQ(apiErrorOf(operation(api.client)).kind(), APIError::Kind::decoding);
        // The same operation succeeds with an empty list, which shows that it was the null and not
        // the lack of entries that failed.
        api.transport->answerData("[]");
        EXPECT_NO_THROW(await(operation(api.client)));
    }
    // Even channels, which tolerates null data, needs the field to be there. Items at the top
    // level, outside data, do not make up for it.
    for (const char* missingData : { R"({"status":"ok"})", R"({"status":"ok","items":[]})" }) {
        api.transport->answer(200, missingData);
        EXPECT_EQ(apiErrorOf(api.client.channels()).kind(), APIError::Kind::decoding) << missingData;
    }
}

// Walks through accepted answers first and then the nearest variants that must fail, all on one
// client, so each answer has to be consumed before the next is queued.
TEST(APIClientEndpoints, HighlightImportAndNewsletterAnswers)
{
    FakeAPIClient api;
    api.transport->answerData(R"([{"id":3,"slug":"lanternworks-journal","title":"Lanternworks","highlight_count":2}])");
    const auto feeds = await(api.client.highlightFeeds());
    // Stops the test before feeds[0] is read from a list that may be empty.
    ASSERT_EQ(feeds.size(), 1u);
    // The count comes from the JSON key highlight_count, and the favicon missing from the answer
    // becomes an empty optional.
    EXPECT_EQ(feeds[0].count, 2);
    EXPECT_FALSE(feeds[0].faviconURL);

    // An id and a slug are enough for a created highlight; the other fields may be missing.
    api.transport->answerData(R"({"id":9,"slug":"h9"})");
    EXPECT_EQ(await(api.client.createHighlight(CreateHighlight {})).slug, QStringLiteral("h9"));

    // A next_cursor of 0 is a valid value, even with an empty page. Leaving the key out is an
    // error, as checked further down.
    api.transport->answerData(R"({"items":[],"next_cursor":0})");
    EXPECT_TRUE(await(api.client.highlights(1, std::nullopt, std::nullopt, std::nullopt, std::nullopt)).items.empty());

    // For the import status null is a meaningful answer, an import the server does not know, and
    // is returned as an empty optional.
    api.transport->answerData("null");
    EXPECT_FALSE(await(api.client.opmlImportStatus(QStringLiteral("gone")))) << "an unknown import";
    api.transport->answerData(R"({"id":"i-1","filename":"subs.opml","done":true,"items":[],
        "counts":{"total":0,"pending":0,"added":0,"already_subscribed":0,"failed":0,"invalid":0}})");
    EXPECT_EQ(await(api.client.opmlImportStatus(QStringLiteral("i-1")))->id, QStringLiteral("i-1"));

    api.transport->answerData(R"({"feed_id":18,"from_name":"Wren","from_address":"wren@example.org","blocked":true})");
    EXPECT_TRUE(await(api.client.setNewsletterBlocked(18, true)).blocked);

    // Null is not acceptable for these operations. Retrying an import is among them although
    // reading its status allows null, and so is unsubscribing, whose answer is decoded even though
    // its request has no body.
    const std::vector<std::pair<const char*, Call>> failing {
        { "feeds null", call([](APIClient& c) { return c.highlightFeeds(); }) },
        { "page null", call([](APIClient& c) { return c.highlights(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt); }) },
        { "created null", call([](APIClient& c) { return c.createHighlight(CreateHighlight {}); }) },
        { "retry null", call([](APIClient& c) { return c.retryOPMLImport(QStringLiteral("i-1")); }) },
        { "address null", call([](APIClient& c) { return c.newsletterAddress(); }) },
        { "sender null", call([](APIClient& c) { return c.newsletterSender(18); }) },
        { "unsubscribe null", call([](APIClient& c) { return c.unsubscribeNewsletter(18); }) },
    };
    for (const auto& [name, operation] : failing) {
        api.transport->answerData("null");
        EXPECT_EQ(apiErrorOf(operation(api.client)).kind(), APIError::Kind::decoding) << name;
    }
    // The envelope is well formed and the id is present, so only the missing slug can cause this
    // failure.
    api.transport->answer(200, R"({"status":"ok","data":{"id":9}})");
    EXPECT_EQ(apiErrorOf(api.client.createHighlight(CreateHighlight {})).kind(), APIError::Kind::decoding) << "no slug";
    api.transport->answer(200, R"({"status":"ok","data":{"items":[]}})");
    EXPECT_EQ(apiErrorOf(api.client.highlights(1, std::nullopt, std::nullopt, std::nullopt, std::nullopt)).kind(),
        APIError::Kind::decoding) << "no next cursor";
    // A missing data field must not be mistaken for the null that means an unknown import.
    api.transport->answer(200, R"({"status":"ok"})");
    EXPECT_EQ(apiErrorOf(api.client.opmlImportStatus(QStringLiteral("i-1"))).kind(), APIError::Kind::decoding) << "no data";

    // An error status takes precedence over decoding: the kind is http, and the code is taken from
    // the error body for callers to tell causes apart.
    api.transport->answer(404, R"({"status":"error","code":"not_found","message":"There is no such sender."})");
    const APIError missing = apiErrorOf(api.client.newsletterSender(11));
    EXPECT_EQ(missing.kind(), APIError::Kind::http);
    EXPECT_EQ(missing.code(), QStringLiteral("not_found"));
}

// This endpoint answers with the bare object, so its reply is queued as a complete body and not
// through answerData.
TEST(APIClientEndpoints, PrivacyPatternsComeWithoutTheEnvelope)
{
    FakeAPIClient api;
    api.transport->answer(200, R"({"credential_parameters":["token","*key*"],"url_patterns":[{"name":"Login","domain_pattern":"","path_pattern":"/private/*"}]})");
    const FeedPrivacyPatterns patterns = await(api.client.feedPrivacyPatterns());
    // Patterns are handed on as text in the order received, with the asterisks untouched.
    EXPECT_EQ(patterns.credentialParameters, (std::vector<QString> { QStringLiteral("token"), QStringLiteral("*key*") }));
    ASSERT_EQ(patterns.urlPatterns.size(), 1u);
    EXPECT_EQ(patterns.urlPatterns[0].pathPattern, QStringLiteral("/private/*"));

    // Wrapping the same fields in the usual envelope must fail, since they are then no longer at
    // the top level. Accepting it as empty lists would silently lose the patterns.
    api.transport->answer(200, R"({"status":"ok","data":{"credential_parameters":[],"url_patterns":[]}})");
    EXPECT_EQ(apiErrorOf(api.client.feedPrivacyPatterns()).kind(), APIError::Kind::decoding);
}

// Content is required, while title and byline are optional but must be strings when they are
// given.
TEST(APIClientEndpoints, ReaderContent)
{
    FakeAPIClient api;
    // The unknown key is ignored, so the server can add fields without breaking the client.
    api.transport->answerData(R"({"content":"<p>Hi</p>","extra":1})");
    auto content = await(api.client.readerContent(3));
    EXPECT_EQ(content.content, QStringLiteral("<p>Hi</p>"));
    EXPECT_FALSE(content.title);
    EXPECT_FALSE(content.byline);

    // A title of null gives the same result as a missing one.
    api.transport->answerData(R"({"content":"c","title":null,"byline":"Ada"})");
    content = await(api.client.readerContent(3));
    EXPECT_FALSE(content.title);
    EXPECT_EQ(content.byline, QStringLiteral("Ada"));

    // Missing, null and numeric content fail in turn. The last entry has valid content but a
    // numeric title, so an optional field of the wrong type is an error and not treated as absent.
    for (const char* data : { R"({"title":"t"})", R"({"content":null})", R"({"content":1})", R"({"content":"c","title":2})" }) {
        api.transport->answerData(data);
        EXPECT_EQ(apiErrorOf(api.client.readerContent(3)).kind(), APIError::Kind::decoding) << data;
    }

    // This error body has neither a status nor a code field, and must still be reported as an http
    // error carrying 422.
    api.transport->answer(422, R"({"message":"Not extractable"})");
    const APIError refused = apiErrorOf(api.client.readerContent(3));
    EXPECT_EQ(refused.kind(), APIError::Kind::http);
    EXPECT_EQ(refused.status(), 422);
}

// Operations that return nothing judge success by the HTTP status alone, so a body that is
// missing, HTML or plain text does no harm.
TEST(APIClientEndpoints, AnswersWithoutResultAreNotRead)
{
    FakeAPIClient api;
    // The six answers are consumed in order by the six calls below: updateChannel gets the JSON,
    // disconnectAccount the HTML page, markBookmarkRead the 202 with plain text. Reordering either
    // list changes what is being tested.
    api.transport->answerData(R"({"id":7,"name":"Updated"})");
    api.transport->answer(204);
    api.transport->answer(200, "<html>ok</html>");
    api.transport->answer(202, "not json");
    api.transport->answer(204);
    api.transport->answer(200, "deleted");
    await(api.client.updateChannel(7, QStringLiteral("Updated"), empty, false));
    await(api.client.markSavedSearchViewed(42));
    await(api.client.disconnectAccount(QStringLiteral("acc-1")));
    await(api.client.markBookmarkRead(QStringLiteral("s")));
    await(api.client.updateHighlight(highlightKeyed(QStringLiteral("h1"), 1), QStringLiteral("n")));
    await(api.client.deleteHighlight(highlightKeyed(std::nullopt, 1)));
    // One request per call: an unreadable body must not cause a repeat.
    EXPECT_EQ(api.transport->sent.size(), 6u);
}

// The account and the preview arrive one level down inside data, under a key of their own, and
// callers get the inner object.
TEST(APIClientEndpoints, ConnectedAccountAnswersAreUnwrapped)
{
    FakeAPIClient api;
    const QByteArray account = R"({"id":"acc-1","provider":"feedbin","status":"active"})";
    // The complete data is {"account":{...}}. The id can only be found if the client steps through
    // the account key.
    api.transport->answerData(R"({"account":)" + account + "}");
    EXPECT_EQ(await(api.client.syncConnectedAccount(QStringLiteral("acc-1"))).id, QStringLiteral("acc-1"));

    api.transport->answerData(R"({"preview":{"filename":"Feedbin","total_feeds":0,"folders":[],"own_channels":[]}})");
    EXPECT_NO_THROW(await(api.client.connectedAccountPreview(QStringLiteral("acc-1"))));

    // A missing list of accounts is read as no accounts, which is more lenient than the wrapped
    // single account.
    api.transport->answerData("{}");
    EXPECT_TRUE(await(api.client.connectedAccounts()).accounts.empty());

    // A wrapper with the wrong key has to fail, so that a preview is never returned as an empty
    // account.
    api.transport->answerData(R"({"preview":{}})");
    EXPECT_EQ(apiErrorOf(api.client.syncConnectedAccount(QStringLiteral("acc-1"))).kind(), APIError::Kind::decoding);
}

} // namespace
