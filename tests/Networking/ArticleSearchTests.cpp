/*
 * Checks both ends of an article search: how the chosen filters become request parameters, and how
 * the service's JSON becomes hits and pages. The filter tests pass the current time in as an
 * argument, so the date arithmetic gives the same answer on every run. The decoding tests send
 * literal JSON through decodeService, then look at the fields or expect JSONDecodeError. A single
 * hit tolerates several absent or null keys, but a page is all or nothing.
 */
#include "Networking/ArticleSearchFilters.h"
#include "Networking/ArticleSearchResult.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using testing_support::decodeService;

namespace {
// Fixes the instant in UTC, so the expected days do not depend on the time zone of the machine
// running the tests.
QDateTime searchTime(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

using Parameters = std::map<QString, std::optional<QString>>;
} // namespace

TEST(ArticleSearchFilters, DefaultParametersTrimTheQueryAndLeaveIdsUnsent)
{
    // The whole map is compared, so an extra key fails as well: without a day limit there must be
    // no "after" entry. The two ids differ from that: their keys must be present, holding no
    // value.
    const Parameters expected {
        { "q", QStringLiteral("ocean") },
        { "page", QStringLiteral("1") },
        { "include_highlights", QStringLiteral("true") },
        { "include_bookmarks", QStringLiteral("true") },
        { "scope", QStringLiteral("all") },
        { "sort", QStringLiteral("relevance") },
        { "channel_id", std::nullopt },
        { "feed_id", std::nullopt },
    };
    EXPECT_EQ(ArticleSearchFilters().parameters(QStringLiteral("  ocean \n"), 1, searchTime(2024, 3, 1, 0)), expected);
    // A query of blanks trims down to nothing but still has its "q" entry; at() would throw if the
    // key were dropped.
    EXPECT_EQ(ArticleSearchFilters().parameters(QStringLiteral("   "), 2, searchTime(2024, 3, 1, 0)).at("q"), QString());
}

TEST(ArticleSearchFilters, IdsScopeAndSortAreSentAsGiven)
{
    ArticleSearchFilters filters;
    // The capital letter must survive, since the scope is passed on without any change of case.
    filters.scope = QStringLiteral("Library");
    filters.sort = QStringLiteral("newest");
    filters.channelID = 12;
    // This is 2^53 + 1, the smallest positive integer a double cannot hold. Passing through one
    // would send 9007199254740992 instead.
    filters.feedID = 9007199254740993LL;
    const auto parameters = filters.parameters(QStringLiteral("x"), 3, searchTime(2024, 3, 1, 0));
    EXPECT_EQ(parameters.at("scope"), "Library");
    EXPECT_EQ(parameters.at("sort"), "newest");
    EXPECT_EQ(parameters.at("channel_id"), "12");
    EXPECT_EQ(parameters.at("feed_id"), "9007199254740993");
    EXPECT_EQ(parameters.at("page"), "3");
    EXPECT_EQ(parameters.count("after"), 0u);
}

TEST(ArticleSearchFilters, AfterIsTheUTCDayThatManyDaysBack)
{
    struct Case {
        qint64 days;
        QDateTime now;
        const char* after;
    };
    // The rows cross month ends and a leap day. Seven days before 1 March 2024 is 23 February
    // because that February has 29 days, and 365 days before 31 December 2024 is 1 January of the
    // same year because the year has 366. In the row with the five-hour offset the local clock
    // reads 04:00 on 1 March, which would wrongly give 23 February.
    const Case cases[] = {
        { 7, searchTime(2024, 3, 1, 0, 30), "2024-02-23" },
        { 7, searchTime(2024, 2, 29, 23), "2024-02-22" },
        // Already 1 March on a clock east of UTC: still counted from the UTC day.
        { 7, searchTime(2024, 2, 29, 23).toTimeZone(QTimeZone(5 * 3600)), "2024-02-22" },
        { 30, searchTime(2024, 3, 30, 12), "2024-02-29" },
        { 365, searchTime(2024, 12, 31, 0), "2024-01-01" },
        { 365, searchTime(2025, 3, 1, 10), "2024-03-01" },
    };
    for (const auto& c : cases) {
        ArticleSearchFilters filters;
        filters.days = c.days;
        EXPECT_EQ(filters.parameters(QStringLiteral("q"), 1, c.now).at("after"), c.after) << c.days;
    }
}

TEST(ArticleSearchFilters, ActiveCountCountsFiltersAwayFromTheirDefaults)
{
    ArticleSearchFilters filters;
    EXPECT_EQ(filters.activeCount(), 0);
    filters.days = 7;
    EXPECT_EQ(filters.activeCount(), 1);
    filters = {};
    filters.scope = QStringLiteral("library");
    filters.feedID = 3;
    filters.sort = QStringLiteral("newest");
    EXPECT_EQ(filters.activeCount(), 3);
    // An id of 0 still counts as a filter: what matters is whether a value is set, not whether it
    // is nonzero. With scope, feed, sort and days that makes five.
    filters.channelID = 0;
    filters.days = 30;
    EXPECT_EQ(filters.activeCount(), 5);
    filters = {};
    // The default is "all" in lower case, so a different capital already counts as a change and
    // makes the filters unequal to fresh ones.
    filters.scope = QStringLiteral("All");
    EXPECT_EQ(filters.activeCount(), 1) << "text comparison is exact";
    EXPECT_NE(filters, ArticleSearchFilters());
}

TEST(ArticleSearchResult, DecodesTheArticleFromTheSameObject)
{
    // The hit has no nested article object. One set of keys feeds both levels, so "snippet" ends
    // up in result.snippet and in article.searchSnippet, and "is_private" in both flags.
    const auto result = decodeService<ArticleSearchResult>(R"({"id": 77, "title": "Ocean", "snippet": "an <mark>ocean</mark>",
        "title_highlight": "<mark>Ocean</mark>", "is_private": true, "author": "Ann", "note_snippet": "n",
        "highlight": {"id": 4, "item_id": 77, "item_slug": "o", "item_title": "Ocean", "quote": "q", "note": "",
                      "prefix": "", "suffix": "", "source_view": "web"}})");
    EXPECT_EQ(result.article.id, 77);
    EXPECT_EQ(result.article.title, "Ocean");
    EXPECT_EQ(result.article.searchSnippet, "an <mark>ocean</mark>");
    EXPECT_TRUE(result.article.isPrivate);
    EXPECT_EQ(result.snippet, "an <mark>ocean</mark>");
    EXPECT_EQ(result.titleHighlight, "<mark>Ocean</mark>");
    EXPECT_TRUE(result.isPrivate);
    EXPECT_EQ(result.author, "Ann");
    ASSERT_TRUE(result.highlight);
    EXPECT_EQ(result.highlight->id, 4);
    EXPECT_FALSE(result.bookmark);
}

TEST(ArticleSearchResult, LenientFieldsDefault)
{
    // An explicit null must behave like a missing key, both for a plain flag and for a nested
    // record.
    const auto result = decodeService<ArticleSearchResult>(R"({"id": 1, "is_read": null, "highlight": null})");
    EXPECT_EQ(result.snippet, "");
    EXPECT_FALSE(result.isRead);
    EXPECT_FALSE(result.isPrivate);
    EXPECT_FALSE(result.noteSnippet);
    EXPECT_FALSE(result.highlight);
}

TEST(ArticleSearchResult, KeyPrefersBookmarkThenHighlight)
{
    // A fragment without outer braces, so that it can be spliced into hits with and without a
    // bookmark.
    const QByteArray highlight = R"("highlight": {"id": 4, "item_id": 77, "item_slug": "o", "item_title": "t", "quote": "q",
        "note": "", "prefix": "", "suffix": "", "source_view": "web"})";
    // All three hits share article id 77 but get different keys, so several highlights or
    // bookmarks of one article can stand in the same list without colliding.
    EXPECT_EQ(decodeService<ArticleSearchResult>(R"({"id": 77, "bookmark": {"id": 9, "slug": "b"}, )" + highlight + "}").key(),
        "bookmark:9");
    EXPECT_EQ(decodeService<ArticleSearchResult>(R"({"id": 77, )" + highlight + "}").key(), "highlight:4");
    EXPECT_EQ(decodeService<ArticleSearchResult>(R"({"id": 77})").key(), "article:77");
}

TEST(ArticleSearchPage, OneBadHitOrMissingKeyFailsThePage)
{
    const auto page = decodeService<ArticleSearchPage>(R"({"items": [{"id": 1}, {"id": 2}], "page": 2, "has_more": true})");
    EXPECT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.page, 2);
    EXPECT_TRUE(page.hasMore);
    // Each row has one fault: a missing or null page key, a hit without an id, an incomplete
    // nested bookmark or highlight, or a flag of the wrong type. In the fourth row the first hit
    // is valid, yet the page must fail rather than return the one good hit.
    const char* const broken[] = {
        R"({"items": [], "page": 1})",
        R"({"items": [], "page": null, "has_more": false})",
        R"({"page": 1, "has_more": false})",
        R"({"items": [{"id": 1}, {"title": "no id"}], "page": 1, "has_more": false})",
        R"({"items": [{"id": 1, "bookmark": {"id": 9}}], "page": 1, "has_more": false})",
        R"({"items": [{"id": 1, "highlight": {"id": 4}}], "page": 1, "has_more": false})",
        R"({"items": [{"id": 1, "is_read": "yes"}], "page": 1, "has_more": false})",
    };
    for (const char* json : broken)
        EXPECT_THROW(decodeService<ArticleSearchPage>(json), JSONDecodeError) << json;
}
