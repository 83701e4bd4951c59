/*
 * Checks how saved searches and the feeds they match are decoded, and how a search turns its
 * fields into short labels. Optional keys get defaults, while a wrong type or a missing required
 * key throws, for a single search as well as for a whole list. The labels are worked out from the
 * decoded fields, and some states give no label at all.
 */
#include "Networking/SavedSearch.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"

#include <gtest/gtest.h>

using testing_support::decodeService;

TEST(SavedSearch, DecodesWithDefaults)
{
    const auto search = decodeService<SavedSearch>(R"({"id": 5, "query": "ocean"})");
    EXPECT_EQ(search.scope, "all");
    EXPECT_FALSE(search.channelID);
    EXPECT_FALSE(search.feedTitle);
    EXPECT_FALSE(search.unavailable);
    EXPECT_EQ(search.newCount, 0);
    EXPECT_FALSE(search.hasMoreNew);
    EXPECT_EQ(search.scopeLabel(), "in all of Quenlark");
    // A count of 0 gives no label, so there is no "0" to show.
    EXPECT_FALSE(search.newMatchLabel());
}

TEST(SavedSearch, BadEntryFailsTheWholeList)
{
    // The query has no default. A number as text, 0 in place of false and an id written as 5.0 are
    // refused instead of converted.
    const char* const broken[] = {
        R"({"id": 5})",
        R"({"id": 5, "query": "q", "new_count": "3"})",
        R"({"id": 5, "query": "q", "unavailable": 0})",
        R"({"id": 5.0, "query": "q"})",
    };
    for (const char* json : broken) {
        EXPECT_THROW(decodeService<SavedSearch>(json), JSONDecodeError) << json;
        // The bad entry follows a good one, so a decoder that kept the good entries would fail
        // here.
        EXPECT_THROW(decodeService<SavedSearchList>(QByteArray(R"({"searches": [{"id": 1, "query": "ok"}, )") + json + "]}"),
            JSONDecodeError)
            << json;
    }
}

// The list itself may be absent or null, which is looser than the rule for its entries.
TEST(SavedSearchList, MissingOrNullSearchesIsEmpty)
{
    EXPECT_TRUE(decodeService<SavedSearchList>("{}").searches.empty());
    EXPECT_TRUE(decodeService<SavedSearchList>(R"({"searches": null})").searches.empty());
    const auto list = decodeService<SavedSearchList>(R"({"searches": [{"id": 1, "query": "a"}, {"id": 2, "query": "b"}]})");
    ASSERT_EQ(list.searches.size(), 2u);
    EXPECT_EQ(list.searches[1].query, "b");
}

TEST(SavedSearch, NewMatchLabel)
{
    // The plus sign means there are more matches than were counted. The count decides first: 0
    // with more to come still gives no label, and neither does a negative number.
    const std::tuple<qint64, bool, std::optional<QString>> cases[] = {
        { 3, false, QStringLiteral("3") },
        { 50, true, QStringLiteral("50+") },
        { 1, true, QStringLiteral("1+") },
        { 0, true, std::nullopt },
        { -2, false, std::nullopt },
    };
    for (const auto& [count, more, label] : cases) {
        SavedSearch search;
        search.newCount = count;
        search.hasMoreNew = more;
        EXPECT_EQ(search.newMatchLabel(), label) << count;
    }
}

TEST(SavedSearch, ScopeLabelUsesTheNamesFirst)
{
    struct Case {
        const char* json;
        std::optional<QString> label;
    };
    // The order of precedence is unavailable, feed title, channel name, then scope. An unavailable
    // search has no label even with a title. An empty title still counts as given and yields "in
    // ", while a bare feed_id is ignored in favour of the channel name. Scope is compared with
    // case, so "Library" is treated like the default.
    const Case cases[] = {
        { R"({"id": 1, "query": "q", "feed_title": "Daily", "channel_name": "News"})", QStringLiteral("in Daily") },
        { R"({"id": 1, "query": "q", "scope": "library", "channel_name": "News"})", QStringLiteral("in #News") },
        { R"({"id": 1, "query": "q", "feed_id": 4, "channel_name": "News"})", QStringLiteral("in #News") },
        { R"({"id": 1, "query": "q", "feed_title": ""})", QStringLiteral("in ") },
        { R"({"id": 1, "query": "q", "scope": "library"})", QStringLiteral("in your channels and feeds") },
        { R"({"id": 1, "query": "q", "scope": "Library"})", QStringLiteral("in all of Quenlark") },
        { R"({"id": 1, "query": "q", "unavailable": true, "feed_title": "Daily"})", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeService<SavedSearch>(c.json).scopeLabel(), c.label) << c.json;
}

TEST(SavedSearchFeed, DefaultsDeriveFromTheId)
{
    const auto feed = decodeService<SavedSearchFeed>(R"({"id": 17})");
    // A missing slug becomes the id as text, "17", and a missing title becomes "Feed".
    EXPECT_EQ(feed, (SavedSearchFeed { 17, "17", "Feed", std::nullopt, false, 0 }));
    const auto full = decodeService<SavedSearchFeed>(
        R"({"id": 17, "slug": "s", "title": "", "favicon_url": "f", "is_private": true, "match_count": 4})");
    // A title that is present but empty stays empty; the default is only for a missing key.
    EXPECT_EQ(full, (SavedSearchFeed { 17, "s", "", "f", true, 4 }));
    // The slug cannot replace the id, which is required.
    EXPECT_THROW(decodeService<SavedSearchFeed>(R"({"slug": "s"})"), JSONDecodeError);
}
