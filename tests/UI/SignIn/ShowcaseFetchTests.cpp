/*
 * Tests how the public front page becomes showcase tiles, first against a scripted server and then
 * against the local service. fetchPosts reads the default view, then "latest" pages by cursor
 * while tiles are still needed, and ShowcaseFetch::tiles turns the page bodies into a list. A
 * failure on the first page gives no result at all, while a later one keeps what was already
 * gathered. The helpers build JSON bodies, and the recorded queries show which pages were asked
 * for and in what order.
 */
#include "support/Await.h"
#include "support/StaticHttpServer.h"

#include "LocalService.h"
#include "UI/SignIn/ShowcaseFetch.h"
#include "UI/SignIn/ShowcaseNetwork.h"

#include <QCoro/QCoroFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

using testing_support::await;

namespace {

const QString frontPagePath = QStringLiteral("/api/v1/public/front-page");

// The post's own address ends in the title; it is the base against which a relative image address
// is resolved. Without an image the key is left out altogether, not written as an empty string.
QJsonObject item(const QString& title, const QString& image = QString())
{
    QJsonObject object { { QStringLiteral("title"), title }, { QStringLiteral("url"), QStringLiteral("https://site.example/post/") + title } };
    if (!image.isEmpty())
        object.insert(QStringLiteral("image_url"), image);
    return object;
}

// has_more and next_cursor are written only when given, so a test can tell an absent key from a
// false or empty one. The lists of items and feeds are there in each body, even when empty.
QByteArray page(const QJsonArray& items, std::optional<bool> hasMore = {}, std::optional<QString> cursor = {},
    const QJsonArray& feeds = {})
{
    QJsonObject data { { QStringLiteral("items"), items }, { QStringLiteral("feeds"), feeds } };
    if (hasMore)
        data.insert(QStringLiteral("has_more"), *hasMore);
    if (cursor)
        data.insert(QStringLiteral("next_cursor"), *cursor);
    return QJsonDocument(QJsonObject { { QStringLiteral("data"), data } }).toJson(QJsonDocument::Compact);
}

// `count` items titled "<prefix> 0" … "<prefix> count-1".
QJsonArray items(const QString& prefix, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(item(prefix + u' ' + QString::number(i)));
    return list;
}

// Keeps the order of the tiles, so comparing titles also checks which page came first.
std::vector<QString> titles(const std::vector<ShowcaseTile>& tiles)
{
    std::vector<QString> result;
    for (const ShowcaseTile& tile : tiles)
        result.push_back(tile.title);
    return result;
}

// The public front page as a script: the default view and each "latest" page by its cursor.
class ShowcaseFetchSequence : public ::testing::Test {
protected:
    // Answers the default view with `first` and a "latest" request with cursor c (none: "")
    // with `latest(c)`.
    void script(QByteArray first, std::function<QByteArray(const QString& cursor)> latest)
    {
        // The handler runs long after this function has returned, so it captures both answers by
        // value.
        server.serve(frontPagePath, [first, latest](const StaticHttpServer::Request& request) {
            // The absence of "view" marks the default view; any request that has it is answered as
            // "latest".
            const QUrlQuery query(request.query);
            if (!query.hasQueryItem(QStringLiteral("view")))
                return StaticHttpServer::Response(first, "application/json");
            // The cursor is decoded fully, so the script sees the text it handed out and not its
            // percent-encoded form.
            return StaticHttpServer::Response(latest(query.queryItemValue(QStringLiteral("cursor"), QUrl::FullyDecoded)), "application/json");
        });
    }

    // Empty when the first page fails; otherwise the tiles gathered up to the point where paging
    // stopped.
    std::optional<std::vector<ShowcaseTile>> fetch()
    {
        return await(ShowcaseFetch::fetchPosts(server.url(QStringLiteral("/")), network));
    }

    // The raw query strings in the order of arrival, still percent-encoded, so that tests can
    // check the encoding as well.
    QStringList queries() const
    {
        QStringList list;
        for (const StaticHttpServer::Request& request : server.requests())
            list.append(request.query);
        return list;
    }

    StaticHttpServer server;
    ShowcaseNetwork network;
};

TEST_F(ShowcaseFetchSequence, AFullFirstPageIsTheOnlyRequest)
{
    // The page offers 130 posts, says there is more and gives a cursor, yet 120 tiles are enough:
    // the last ten are cut and the cursor is left unused.
    script(page(items(QStringLiteral("Post"), 130), true, QStringLiteral("c1")), [](const QString&) { return QByteArray(); });
    const auto tiles = fetch();
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->size(), 120u);
    EXPECT_EQ(tiles->front().title, QStringLiteral("Post 0"));
    EXPECT_EQ(queries(), QStringList { QString() });
}

TEST_F(ShowcaseFetchSequence, AFirstPageOfExactlyTheTilesNeededAsksForNoOther)
{
    // The boundary of the case above: 120 posts give exactly 120 tiles, so the check for enough
    // tiles has to accept equality, or one needless request would follow.
    script(page(items(QStringLiteral("Post"), 120), true, QStringLiteral("c1")),
        [](const QString&) { return page(items(QStringLiteral("Latest"), 5), false); });
    const auto tiles = fetch();
    ASSERT_TRUE(tiles);
    EXPECT_EQ(tiles->size(), 120u);
    EXPECT_EQ(queries(), QStringList { QString() });
}

TEST_F(ShowcaseFetchSequence, PagesLatestByCursorWithoutCredentials)
{
    // The default view's own cursor is never used: the first "latest" page has none.
    script(page(items(QStringLiteral("Front"), 3), true, QStringLiteral("front-cursor")), [](const QString& cursor) {
        // This cursor holds the characters +, / and =, which mean something else in a query when
        // sent as they are.
        if (cursor.isEmpty())
            return page(items(QStringLiteral("Latest"), 2), true, QStringLiteral("a+b/c="));
        return page(items(QStringLiteral("More"), 2), false);
    });
    const auto tiles = fetch();
    ASSERT_TRUE(tiles);
    EXPECT_EQ(titles(*tiles), (std::vector<QString> { QStringLiteral("Front 0"), QStringLiteral("Front 1"), QStringLiteral("Front 2"),
                                  QStringLiteral("Latest 0"), QStringLiteral("Latest 1"), QStringLiteral("More 0"), QStringLiteral("More 1") }));
    // The plus sign goes out as %2B, because many servers read a bare + in a query as a space and
    // would then look up another cursor.
    EXPECT_EQ(queries(), (QStringList { QString(), QStringLiteral("view=latest"), QStringLiteral("view=latest&cursor=a%2Bb%2Fc%3D") }));
    for (const StaticHttpServer::Request& request : server.requests()) {
        EXPECT_FALSE(request.headers.contains("authorization"));
        EXPECT_FALSE(request.headers.contains("cookie"));
        EXPECT_EQ(request.headers.value("user-agent"), QByteArray("Quenlark/1.0 (Linux)"));
    }
}

TEST_F(ShowcaseFetchSequence, ALaterFailureKeepsTheEarlierTiles)
{
    // A 304 counts as a failure just like 401 and 500, since no earlier copy of the page is at
    // hand to fall back on.
    for (const int status : { 304, 401, 500 }) {
        server.serve(frontPagePath, [status](const StaticHttpServer::Request& request) {
            if (request.query.isEmpty())
                return StaticHttpServer::Response(page(items(QStringLiteral("Front"), 2)), "application/json");
            // The body is valid and has new titles, so only the status can keep these tiles out.
            return StaticHttpServer::Response(page(items(QStringLiteral("Never"), 2)), "application/json", status);
        });
        const auto tiles = fetch();
        ASSERT_TRUE(tiles) << status;
        EXPECT_EQ(titles(*tiles), (std::vector<QString> { QStringLiteral("Front 0"), QStringLiteral("Front 1") })) << status;
    }
}

// The number of requests includes the default view and the first "latest" page, so the smallest
// count in the cases below is 2.
struct StopRule {
    const char* name;
    std::function<QByteArray(const QString& cursor)> latest;
    int requests;
};

class ShowcaseFetchStops : public ShowcaseFetchSequence, public ::testing::WithParamInterface<StopRule> { };

// The default view here has neither has_more nor a cursor, and "latest" is still requested: these
// two fields steer the paging only once it is among the "latest" pages.
TEST_P(ShowcaseFetchStops, EndsThePagingAfterThePageThatSaysSo)
{
    script(page(items(QStringLiteral("Front"), 1)), GetParam().latest);
    const auto tiles = fetch();
    ASSERT_TRUE(tiles);
    // The server's count shows where the paging ended; the tile list alone could not tell a page
    // that was never fetched from one that added nothing.
    EXPECT_EQ(int(server.requests().size()), GetParam().requests);
    EXPECT_FALSE(tiles->empty());
}

// Each "latest" page brings new titles named after its cursor unless the rule says otherwise.
QByteArray numberedPage(const QString& cursor, std::optional<bool> hasMore, std::optional<QString> next)
{
    return page(items(QStringLiteral("Page ") + cursor, 2), hasMore, next);
}

// Paging goes on only if has_more is true and the cursor is present and not empty; the first four
// cases break one of these conditions each and end at 2 requests. In FiveCursorPagesAtMost the
// cursor grows by one x per page and so never repeats, and the limit ends it at 1 + 1 + 5 = 7. The
// malformed case counts the bad page itself as the third request.
INSTANTIATE_TEST_SUITE_P(Cases, ShowcaseFetchStops,
    ::testing::Values(
        StopRule { "HasMoreFalse", [](const QString& c) { return numberedPage(c, false, QStringLiteral("next")); }, 2 },
        StopRule { "HasMoreAbsent", [](const QString& c) { return numberedPage(c, {}, QStringLiteral("next")); }, 2 },
        StopRule { "CursorAbsent", [](const QString& c) { return numberedPage(c, true, {}); }, 2 },
        StopRule { "CursorEmpty", [](const QString& c) { return numberedPage(c, true, QString()); }, 2 },
        // The default view, the first "latest" page and five more by cursor.
        StopRule { "FiveCursorPagesAtMost", [](const QString& c) { return numberedPage(c, true, c + u'x'); }, 7 },
        // A cursor seen before would only fetch the same pages again.
        StopRule { "RepeatedCursor",
            [served = std::make_shared<int>(0)](const QString& c) {
                // The counter sits behind a shared pointer because a copied std::function would
                // otherwise count for itself, and the lambda cannot change a plain captured value.
                ++*served;
                // The first "latest" page names a, a names b, and b names a again. That last
                // cursor has been used, so the paging ends after the default view, the first page,
                // a and b: 4 requests. The visit number keeps the titles new, so the repeated
                // cursor is the sole reason to stop.
                return page(items(QStringLiteral("Visit ") + QString::number(*served), 2), true,
                    c == u"b" ? QStringLiteral("a") : c.isEmpty() ? QStringLiteral("a") : QStringLiteral("b"));
            },
            4 },
        // A page that adds no tile does not end the paging: the later pages may; the bound holds.
        StopRule { "PagesThatAddNothingKeepTheBound", [](const QString& c) { return page(items(QStringLiteral("Same"), 2), true, c + u'x'); }, 7 },
        StopRule { "MalformedLaterPage", [](const QString& c) { return c.isEmpty() ? numberedPage(c, true, QStringLiteral("n")) : QByteArray("{"); }, 3 }),
    [](const auto& info) { return std::string(info.param.name); });

// The bodies are listed in the order they would have been fetched, which matters where two pages
// describe the same feed.
struct SelectionCase {
    const char* name;
    std::vector<QByteArray> pages;
    std::vector<ShowcaseTile> expected;
};

class ShowcaseTileSelection : public ::testing::TestWithParam<SelectionCase> { };

// Works on the page bodies alone, so the rules for choosing tiles are checked without a server.
TEST_P(ShowcaseTileSelection, SelectsTheTiles)
{
    EXPECT_EQ(ShowcaseFetch::tiles(GetParam().pages), GetParam().expected);
}

// Takes the object by value and returns the changed copy, so calls can be nested to set several
// keys.
QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

// The list that an item's feed_id refers to; only feed 7 is in it, so an item of feed 8 finds
// nothing.
const QJsonArray sharedFeeds {
    QJsonObject { { QStringLiteral("id"), 7 }, { QStringLiteral("title"), QStringLiteral("Feed seven") },
        { QStringLiteral("favicon_url"), QStringLiteral("https://seven.example/icon.png") } },
};

// An empty string and no value are kept apart: a feed given as QString() is present but empty,
// while {} leaves it absent, and the two do not compare equal.
ShowcaseTile tile(const QString& title, std::optional<QString> feed = {}, std::optional<QString> image = {}, std::optional<QString> favicon = {})
{
    // Absent text stays absent and does not turn into an empty QUrl, which would count as a value.
    const auto url = [](const std::optional<QString>& text) { return text ? std::optional<QUrl>(QUrl(*text)) : std::nullopt; };
    return { title, feed, url(image), url(favicon) };
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowcaseTileSelection,
    ::testing::Values(
        SelectionCase { "PrivateAndUntitledSkipped",
            { page({ with(item(QStringLiteral("Secret")), QStringLiteral("is_private"), true), QJsonObject {},
                with(item(QStringLiteral(" ")), QStringLiteral("is_private"), false), item(QStringLiteral("Open")) }) },
            { tile(QStringLiteral("Open")) } },
        SelectionCase { "TrimmedTitlesOncePerText",
            { page({ item(QStringLiteral("  Same\n")), item(QStringLiteral("Same")), item(QStringLiteral("same")) }) },
            { tile(QStringLiteral("Same")), tile(QStringLiteral("same")) } },
        SelectionCase { "SharedImagesDropped",
            { page({ item(QStringLiteral("A"), QStringLiteral("https://img.example/shared.png")),
                item(QStringLiteral("B"), QStringLiteral("https://img.example/shared.png")),
                item(QStringLiteral("C"), QStringLiteral("https://img.example/own.png")) }) },
            { tile(QStringLiteral("A")), tile(QStringLiteral("B")), tile(QStringLiteral("C"), {}, QStringLiteral("https://img.example/own.png")) } },
        SelectionCase { "RelativeImageResolvedAgainstThePage",
            { page({ item(QStringLiteral("A"), QStringLiteral("/pics/a.png")),
                QJsonObject { { QStringLiteral("title"), QStringLiteral("B") }, { QStringLiteral("image_url"), QStringLiteral("pics/b.png") } } }) },
            { tile(QStringLiteral("A"), {}, QStringLiteral("https://site.example/pics/a.png")), tile(QStringLiteral("B"), {}, QStringLiteral("pics/b.png")) } },
        SelectionCase { "FeedNamesFromTheItemElseTheFeedList",
            { page({ with(with(item(QStringLiteral("A")), QStringLiteral("feed_id"), 7), QStringLiteral("feed_title"), QString()),
                       with(with(item(QStringLiteral("B")), QStringLiteral("feed_id"), 7), QStringLiteral("feed_favicon_url"), QString()),
                       with(item(QStringLiteral("C")), QStringLiteral("feed_id"), 8) },
                {}, {}, sharedFeeds),
                page({}, {}, {},
                    QJsonArray { QJsonObject { { QStringLiteral("id"), 7 }, { QStringLiteral("title"), QStringLiteral("Later title") } } }) },
            { tile(QStringLiteral("A"), QString(), {}, QStringLiteral("https://seven.example/icon.png")),
                tile(QStringLiteral("B"), QStringLiteral("Feed seven")), tile(QStringLiteral("C")) } }),
    [](const auto& info) { return std::string(info.param.name); });

// In turn: a feed_id that is text, no data object, a cursor that is a number, and a feed without
// an id. The valid page in front does not help, because the call throws and returns no partial
// list.
TEST(ShowcaseTileSelection, APageOfTheWrongShapeFailsTheWhole)
{
    for (const QByteArray& bad : { QByteArray(R"({"data":{"items":[{"feed_id":"7"}]}})"), QByteArray(R"({"items":[]})"),
             QByteArray(R"({"data":{"next_cursor":5}})"), QByteArray(R"({"data":{"feeds":[{"title":"no id"}]}})") }) {
        EXPECT_THROW(ShowcaseFetch::tiles({ page(items(QStringLiteral("Fine"), 2)), bad }), std::exception) << bad.constData();
    }
}

// The public front page of the local service, with its faults.
class ShowcaseFetchService : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp skips the test body, so no test runs against a service that did not
    // start.
    void SetUp() override { ASSERT_TRUE(service.start()); }

    std::optional<std::vector<ShowcaseTile>> fetch()
    {
        return await(ShowcaseFetch::fetchPosts(service.baseUrl(), network));
    }

    // The body of the public front page with `query`, fetched on its own.
    std::optional<QByteArray> body(const QList<QPair<QString, QString>>& query)
    {
        // The lambda has parameters instead of captures because a coroutine copies its parameters
        // into its own frame, while captures stay in the lambda object and are lost with it. The
        // network is passed by reference and lives in the fixture.
        return await([](ShowcaseNetwork& pages, QUrl url) -> QCoro::Task<std::optional<QByteArray>> {
            co_return co_await pages.page(url);
        }(network, ShowcaseFetch::pageURL(service.baseUrl(), query)));
    }

    LocalService service;
    ShowcaseNetwork network;
};

TEST_F(ShowcaseFetchService, ReadsTheDemoArticlesWithoutSigningIn)
{
    const auto tiles = fetch();
    ASSERT_TRUE(tiles);
    ASSERT_FALSE(tiles->empty());
    EXPECT_LE(tiles->size(), 120u);
    const ShowcaseTile& first = tiles->front();
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(first.imageURL);
    // The picture is on the loopback host, where the service itself runs.
    EXPECT_EQ(first.imageURL->host(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(first.feedTitle);
    EXPECT_TRUE(first.faviconURL);
    // Confirms that the tiles came through the public path and not through some other request.
    const auto last = service.lastRequest(QStringLiteral("GET"), QStringLiteral("/api/v1/public/front-page"));
    ASSERT_TRUE(last);
}

// The demo's newest articles all have pictures, so its first "latest" page only repeats the
// default view; the pages by cursor after it still come and add their tiles.
TEST_F(ShowcaseFetchService, ALatestPageThatRepeatsTheDefaultViewLetsTheCursorPagesCome)
{
    // Both pages are fetched on their own first, to measure what each one contributes.
    const std::optional<QByteArray> front = body({});
    const std::optional<QByteArray> latest = body({ { QStringLiteral("view"), QStringLiteral("latest") } });
    ASSERT_TRUE(front && latest);
    const size_t shown = ShowcaseFetch::tiles({ *front }).size();
    // A precondition for the rest: adding the first "latest" page must not change the number of
    // tiles. If the demo articles changed so that it did, the test would no longer show that a
    // page without news lets the paging go on.
    ASSERT_EQ(ShowcaseFetch::tiles({ *front, *latest }).size(), shown);

    const auto tiles = fetch();
    ASSERT_TRUE(tiles);
    // The first "latest" page added nothing, so the surplus can come only from the pages by
    // cursor.
    EXPECT_GT(tiles->size(), shown);
    EXPECT_LE(tiles->size(), ShowcaseFetch::tileLimit);
    const auto last = service.lastRequest(QStringLiteral("GET"), frontPagePath);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->queryValue(QStringLiteral("view")), QStringLiteral("latest"));
    // The last request carried a cursor, so the paging did go past the first "latest" page.
    EXPECT_FALSE(last->queryValue(QStringLiteral("cursor")).isEmpty());
}

TEST_F(ShowcaseFetchService, AFailedFirstPageGivesNothing)
{
    for (const int status : { 304, 401, 500 }) {
        // The fault is set anew for each status with a count of 1, so a fetch that went on to
        // another page after the failure would get a proper answer and return tiles.
        service.setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/public/front-page"), Fault { .status = status, .count = 1 });
        EXPECT_FALSE(fetch()) << status;
    }
    // A body that cannot be read is treated like a bad status when it is the first page, whereas
    // on a later page the earlier tiles are kept.
    service.setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/public/front-page"), Fault { .malformedBody = true, .count = 1 });
    EXPECT_FALSE(fetch());
}

} // namespace
