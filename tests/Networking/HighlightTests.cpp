/*
 * Checks how highlights and their related records are read from JSON, written back and turned into
 * web links. Most tests start from minimalHighlight, which decodes as it stands, and then change
 * single fields. Missing required keys and wrong types have to throw JSONDecodeError, while an
 * absent optional stays distinct from an empty one, both in comparisons and in links. Encoded text
 * is compared byte for byte, so key order is part of what is checked. Only the link tests need a
 * fixture, as the web origin comes from the defaults.
 */
#include "Networking/Highlight.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"
#include "support/ScopedDefaults.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using testing_support::decodeService;
using testing_support::encoded;

namespace {

// Holds the required keys and no optional ones. The note is empty but has to be there; the tests
// below show that leaving it out is an error.
const QByteArray minimalHighlight = R"({"id": 42, "item_id": 7, "item_slug": "a-post", "item_title": "A post",
    "quote": "q", "note": "", "prefix": "p", "suffix": "s", "source_view": "reader"})";

class HighlightLink : public ::testing::Test {
protected:
    // Static, so that it can be called while the member below is being initialized.
    static QJsonObject bundle()
    {
        QJsonObject entries = testing_support::localBundle();
        entries.insert(QStringLiteral("QuenlarkWebOrigin"), QStringLiteral("https://web.quenlark.test"));
        return entries;
    }
    // googletest builds a new fixture for each test, so the origin is in place before the body
    // runs and the object is destroyed after it.
    testing_support::ScopedDefaults defaults { bundle() };
};

} // namespace

TEST(Highlight, DecodesRequiredAndOptionalFields)
{
    const auto highlight = decodeService<Highlight>(R"({"bookmark_slug": "b", "created_at": "2024-03-05T10:20:30.123Z",
        "id": 42, "slug": "abc", "item_id": 7, "item_slug": "a-post", "item_title": "A post", "feed_title": "Feed",
        "feed_favicon_url": "f", "image_url": "i", "item_url": "u", "published_at": "2024-03-05",
        "quote": "q", "quote_display": "qd", "quote_markdown": "qm", "note": "n", "prefix": "p", "suffix": "s",
        "source_view": "web"})");
    EXPECT_EQ(highlight.bookmarkSlug, "b");
    // The fraction is kept: .123 becomes 123 milliseconds.
    EXPECT_EQ(highlight.createdAt, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 123), QTimeZone::utc()));
    // A date without a time is read as midnight UTC.
    EXPECT_EQ(highlight.publishedAt, QDateTime(QDate(2024, 3, 5), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(highlight.quoteDisplay, "qd");
    EXPECT_EQ(highlight.sourceView, "web");

    const auto bare = decodeService<Highlight>(minimalHighlight);
    EXPECT_FALSE(bare.slug);
    EXPECT_FALSE(bare.bookmarkSlug);
    EXPECT_FALSE(bare.createdAt);
    EXPECT_EQ(bare.note, "");
}

TEST(Highlight, RequiredKeysAndTypesAreStrict)
{
    // In order: no note, a null note, a number given as text, a slug that is a number, and a date
    // that cannot be read. The last two show that an optional key may be absent but not malformed.
    const char* const broken[] = {
        R"({"id": 42, "item_id": 7, "item_slug": "a", "item_title": "t", "quote": "q", "prefix": "p", "suffix": "s", "source_view": "reader"})",
        R"({"id": 42, "item_id": 7, "item_slug": "a", "item_title": "t", "quote": "q", "note": null, "prefix": "p", "suffix": "s", "source_view": "reader"})",
        R"({"id": 42, "item_id": "7", "item_slug": "a", "item_title": "t", "quote": "q", "note": "", "prefix": "p", "suffix": "s", "source_view": "reader"})",
        R"({"id": 42, "item_id": 7, "item_slug": "a", "item_title": "t", "quote": "q", "note": "", "prefix": "p", "suffix": "s", "source_view": "reader", "slug": 5})",
        R"({"id": 42, "item_id": 7, "item_slug": "a", "item_title": "t", "quote": "q", "note": "", "prefix": "p", "suffix": "s", "source_view": "reader", "created_at": "yesterday"})",
    };
    for (const char* json : broken) {
        EXPECT_THROW(decodeService<Highlight>(json), JSONDecodeError) << json;
        // One bad item fails the whole page and is not skipped. The cursor is valid here, so the
        // item is the only cause left.
        EXPECT_THROW(decodeService<HighlightsPage>(QByteArray(R"({"next_cursor": 0, "items": [)") + json + "]}"),
            JSONDecodeError)
            << json;
    }
}

TEST(HighlightsPage, CursorIsARequiredInteger)
{
    // A cursor of 0 is an ordinary value and has to decode; a missing or null one is not treated
    // as 0.
    const auto last = decodeService<HighlightsPage>(QByteArray(R"({"items": [)") + minimalHighlight + R"(], "next_cursor": 0})");
    EXPECT_EQ(last.items.size(), 1u);
    EXPECT_EQ(last.nextCursor, 0);
    EXPECT_THROW(decodeService<HighlightsPage>(R"({"items": []})"), JSONDecodeError);
    EXPECT_THROW(decodeService<HighlightsPage>(R"({"items": [], "next_cursor": null})"), JSONDecodeError);
}

TEST(Highlight, EqualityComparesEveryField)
{
    const auto a = decodeService<Highlight>(minimalHighlight);
    Highlight b = a;
    EXPECT_EQ(a, b);
    b.note = QStringLiteral("changed");
    EXPECT_NE(a, b);
    b = a;
    // The optional now holds a null string, which is still a value. Since b was reset to a copy of
    // a just before, the slug is the only difference.
    b.slug = QString();
    EXPECT_NE(a, b) << "an empty slug is not an absent one";
}

TEST(Highlight, EncodesInTheServiceKeyOrder)
{
    auto highlight = decodeService<Highlight>(minimalHighlight);
    // Absent optionals leave no key, not even a null. The order differs from that of the input:
    // item_id is second in minimalHighlight but sixth here.
    EXPECT_EQ(encoded(highlight),
        R"({"id":42,"quote":"q","note":"","prefix":"p","suffix":"s","item_id":7,"item_slug":"a-post","item_title":"A post","source_view":"reader"})");
    highlight.bookmarkSlug = QStringLiteral("b");
    highlight.slug = QStringLiteral("abc");
    highlight.quoteMarkdown = QStringLiteral("m");
    // Dates are written as seconds since the start of 2001 in UTC, so one second past that gives
    // 1; counted from 1970 it would be 978307201.
    highlight.createdAt = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1), QTimeZone::utc());
    EXPECT_EQ(encoded(highlight),
        R"({"bookmark_slug":"b","created_at":1,"id":42,"slug":"abc","quote":"q","note":"","prefix":"p","suffix":"s","item_id":7,)"
        R"("item_slug":"a-post","item_title":"A post","quote_markdown":"m","source_view":"reader"})");
}

TEST(HighlightSelection, RoundTripsTheScriptsObject)
{
    const QByteArray json = R"({"quote":"q","quote_display":"d","prefix":"p","suffix":"s"})";
    const auto selection = HighlightSelection::decode(JSONObjectReader::fromBytes(json));
    EXPECT_EQ(selection.quoteDisplay, "d");
    EXPECT_FALSE(selection.quoteMarkdown);
    // The output equals the input, so the key order is kept and the absent quote_markdown is not
    // written.
    EXPECT_EQ(encoded(selection), json);
    EXPECT_THROW(HighlightSelection::decode(JSONObjectReader::fromBytes(R"({"quote":"q","prefix":"p"})")), JSONDecodeError);
}

TEST(CreateHighlight, WritesOnlyPresentOptionalsInOrder)
{
    // The values are given by position, so reordering the members of CreateHighlight would
    // silently shift them. An empty note is still written, because it is a plain string and not an
    // optional.
    CreateHighlight article { std::nullopt, 7, "q", std::nullopt, std::nullopt, "p", "s", "web", "" };
    EXPECT_EQ(encoded(article), R"({"item_id":7,"quote":"q","prefix":"p","suffix":"s","source_view":"web","note":""})");
    // item_id is written even when it is 0 and the highlight belongs to a bookmark.
    CreateHighlight bookmark { "saved", 0, "q", "d", "m", "p", "s", "reader", "n" };
    EXPECT_EQ(encoded(bookmark),
        R"({"bookmark_slug":"saved","item_id":0,"quote":"q","quote_display":"d","quote_markdown":"m","prefix":"p","suffix":"s","source_view":"reader","note":"n"})");
}

TEST(HighlightFeed, CountComesFromHighlightCount)
{
    const auto feed = decodeService<HighlightFeed>(R"({"id": 3, "slug": "s", "title": "T", "highlight_count": 12})");
    EXPECT_EQ(feed.count, 12);
    EXPECT_FALSE(feed.faviconURL);
    // The key "count" does not stand in for highlight_count, although the member has that name.
    EXPECT_THROW(decodeService<HighlightFeed>(R"({"id": 3, "slug": "s", "title": "T", "count": 12})"), JSONDecodeError);
    const auto created = decodeService<CreatedHighlight>(R"({"id": 5, "slug": "x"})");
    EXPECT_EQ(created.id, 5);
    EXPECT_THROW(decodeService<CreatedHighlight>(R"({"id": 5})"), JSONDecodeError);
}

TEST_F(HighlightLink, PointsAtTheArticleOrBookmarkWithTheHighlightInTheFragment)
{
    struct Case {
        std::optional<QString> bookmarkSlug;
        std::optional<QString> slug;
        QString itemSlug;
        QString view;
        const char* link;
    };
    // A present bookmark slug decides the path even when the item slug is set too. Without a
    // highlight slug the id is used, here 42 from minimalHighlight. The fourth case has empty but
    // present slugs, which are used as they are and give "/bookmarks/" and "highlight=".
    const Case cases[] = {
        { std::nullopt, "abc", "a-post", "web", "https://web.quenlark.test/front/p/a-post?from=highlights#highlight=abc&view=web" },
        { std::nullopt, std::nullopt, "a-post", "reader", "https://web.quenlark.test/front/p/a-post?from=highlights#highlight=42&view=reader" },
        { "saved", "abc", "a-post", "web", "https://web.quenlark.test/bookmarks/saved?from=highlights#highlight=abc&view=web" },
        { "", "", "a-post", "web", "https://web.quenlark.test/bookmarks/?from=highlights#highlight=&view=web" },
        // Outside text stays inside its own path segment and fragment value.
        { std::nullopt, "a&view=x", "x/../y z", "web",
            "https://web.quenlark.test/front/p/x%2F..%2Fy%20z?from=highlights#highlight=a%26view%3Dx&view=web" },
    };
    for (const auto& c : cases) {
        // Decoded anew for each case, so that no field carries over from the one before.
        auto highlight = decodeService<Highlight>(minimalHighlight);
        highlight.bookmarkSlug = c.bookmarkSlug;
        highlight.slug = c.slug;
        highlight.itemSlug = c.itemSlug;
        highlight.sourceView = c.view;
        const auto link = highlight.link();
        ASSERT_TRUE(link);
        // Compared fully encoded, because the default form of toString() may show some escapes
        // decoded, such as %20 as a space.
        EXPECT_EQ(link->toString(QUrl::FullyEncoded), QString::fromUtf8(c.link));
    }
}
