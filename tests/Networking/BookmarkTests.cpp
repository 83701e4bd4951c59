/*
 * Covers saved bookmarks from the service's JSON to what the app derives from them: publisher
 * name, openable address, article form and encoded form. Decoding is strict on identity, types and
 * dates, and one bad record fails its whole page, while the long texts may be missing. Most tests
 * of derived values start from minimalBookmark() and change only the fields they are about. The
 * smaller records for pages, X posts and sites are checked for their required keys.
 */
#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using testing_support::decodeService;
using testing_support::encoded;

namespace {

// Carries every key the record knows plus one it does not, which decoding must skip. The page
// tests reuse it as the valid neighbour of a broken record, so it has to stay decodable.
const QByteArray fullBookmark = R"({
  "id": 9007199254740993, "slug": "saved-page", "url": "https://example.com/a", "title": "A page",
  "excerpt": "Short", "content": "<p>Body</p>", "site_name": "Example", "created_at": "2024-03-05T10:20:30Z",
  "favicon_url": "https://example.com/f.ico", "image_url": "https://example.com/i.png",
  "x_author": {"name": "Ann", "handle": "ann", "avatar": "https://example.com/ann.png", "verified": true},
  "is_read": false, "unknown_key": [1, 2]
})";

// Has the text fields but none of the optional ones: no favicon, image, author or read flag. Its
// empty site name matters to the publisher and article tests, which rely on falling back to the
// host example.com.
Bookmark minimalBookmark()
{
    return decodeService<Bookmark>(R"({"id": 1, "slug": "s", "url": "https://example.com/p", "title": "T",
        "excerpt": "", "content": "", "site_name": "", "created_at": "2024-03-05"})");
}

} // namespace

TEST(Bookmark, DecodesEveryFieldWithSixtyFourBitIds)
{
    const auto bookmark = decodeService<Bookmark>(fullBookmark);
    // 2^53 + 1 would come out as 9007199254740992 if the id were read through a double.
    EXPECT_EQ(bookmark.id, 9007199254740993LL);
    EXPECT_EQ(bookmark.slug, "saved-page");
    EXPECT_EQ(bookmark.siteName, "Example");
    EXPECT_EQ(bookmark.createdAt, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30), QTimeZone::utc()));
    EXPECT_EQ(bookmark.faviconURL, "https://example.com/f.ico");
    // Stops the test here if there is no author, since the next line dereferences the optional.
    ASSERT_TRUE(bookmark.xAuthor);
    EXPECT_EQ(*bookmark.xAuthor, (BookmarkXAuthor { "Ann", "ann", "https://example.com/ann.png", true }));
    // Compares an optional with false, so this passes only if the flag is present and false. A
    // missing "is_read" leaves it empty, which is a different state.
    EXPECT_EQ(bookmark.isRead, false);
}

TEST(Bookmark, OptionalFieldsMayBeMissing)
{
    const auto bookmark = minimalBookmark();
    EXPECT_FALSE(bookmark.faviconURL);
    EXPECT_FALSE(bookmark.imageURL);
    EXPECT_FALSE(bookmark.xAuthor);
    EXPECT_FALSE(bookmark.isRead);
}

TEST(Bookmark, StrictDecodingFailsTheRecordAndItsPage)
{
    // One reason to fail per row: no id, null title, numeric content, id as text, day-first date,
    // flag as text, author without "verified", numeric favicon. Content may be left out
    // altogether, but when it is there it must be text.
    const char* const broken[] = {
        R"({"slug": "s", "url": "u", "title": "t", "created_at": "2024-03-05"})",
        R"({"id": 1, "slug": "s", "url": "u", "title": null, "created_at": "2024-03-05"})",
        R"({"id": 1, "slug": "s", "url": "u", "title": "t", "content": 5, "created_at": "2024-03-05"})",
        R"({"id": "1", "slug": "s", "url": "u", "title": "t", "excerpt": "", "content": "", "site_name": "", "created_at": "2024-03-05"})",
        R"({"id": 1, "slug": "s", "url": "u", "title": "t", "excerpt": "", "content": "", "site_name": "", "created_at": "05/03/2024"})",
        R"({"id": 1, "slug": "s", "url": "u", "title": "t", "excerpt": "", "content": "", "site_name": "", "created_at": "2024-03-05", "is_read": "true"})",
        R"({"id": 1, "slug": "s", "url": "u", "title": "t", "excerpt": "", "content": "", "site_name": "", "created_at": "2024-03-05", "x_author": {"name": "a", "handle": "b", "avatar": "c"}})",
        R"({"id": 1, "slug": "s", "url": "u", "title": "t", "excerpt": "", "content": "", "site_name": "", "created_at": "2024-03-05", "favicon_url": 3})",
    };
    for (const char* json : broken) {
        EXPECT_THROW(decodeService<Bookmark>(json), JSONDecodeError) << json;
        // The valid record comes first and the cursor is fine, so the only reason for the page to
        // fail is the second entry.
        const QByteArray page = QByteArray(R"({"next_cursor": 0, "items": [)") + fullBookmark + "," + json + "]}";
        EXPECT_THROW(decodeService<BookmarksPage>(page), JSONDecodeError) << json;
    }
}

TEST(Bookmark, AListEntryWithoutThePageTextDecodesWithEmptyTexts)
{
    // The three rows leave the texts out entirely, leave out only the content, and send them as
    // null. All must give empty strings rather than an error.
    const char* const summaries[] = {
        R"({"id": 1, "slug": "s", "url": "u", "title": "t", "created_at": "2024-03-05"})",
        R"({"id": 1, "slug": "s", "url": "u", "title": "t", "excerpt": "", "site_name": "", "created_at": "2024-03-05"})",
        R"({"id": 1, "slug": "s", "url": "u", "title": "t", "excerpt": null, "content": null, "site_name": null, "created_at": "2024-03-05"})",
    };
    for (const char* json : summaries) {
        const QByteArray page = QByteArray(R"({"next_cursor": 0, "items": [)") + json + "]}";
        const auto decoded = decodeService<BookmarksPage>(page);
        // Guards the items[0] accesses below, which would be out of bounds on an empty page.
        ASSERT_EQ(decoded.items.size(), 1u) << json;
        EXPECT_EQ(decoded.items[0].slug, "s");
        EXPECT_TRUE(decoded.items[0].content.isEmpty());
        EXPECT_TRUE(decoded.items[0].excerpt.isEmpty());
        EXPECT_EQ(decoded.items[0].publisher(), "Website") << "no site name: the address's host, here none";
    }
}

TEST(BookmarksPage, NeedsAnIntegerCursor)
{
    EXPECT_THROW(decodeService<BookmarksPage>(R"({"items": []})"), JSONDecodeError);
    EXPECT_THROW(decodeService<BookmarksPage>(R"({"items": [], "next_cursor": null})"), JSONDecodeError);
    EXPECT_THROW(decodeService<BookmarksPage>(R"({"items": [], "next_cursor": "12"})"), JSONDecodeError);
    // Zero is an ordinary value for the cursor and may come with an empty list, whereas a missing,
    // null or quoted cursor is an error.
    const auto last = decodeService<BookmarksPage>(R"({"items": [], "next_cursor": 0})");
    EXPECT_TRUE(last.items.empty());
    EXPECT_EQ(last.nextCursor, 0);
    const auto page = decodeService<BookmarksPage>(QByteArray(R"({"next_cursor": 41, "items": [)") + fullBookmark + "]}");
    ASSERT_EQ(page.items.size(), 1u);
    EXPECT_EQ(page.nextCursor, 41);
}

TEST(Bookmark, EqualityComparesEveryFieldAndOptionalsAsOptionals)
{
    const Bookmark a = minimalBookmark();
    Bookmark b = a;
    EXPECT_EQ(a, b);
    // The original has no read flag at all, so setting it to false already makes the two differ.
    b.isRead = false;
    EXPECT_NE(a, b);
    b = a;
    // Only the representation moves, by 3600 seconds of offset. QDateTime compares instants, so
    // the records stay equal.
    b.createdAt = a.createdAt.toTimeZone(QTimeZone(3600));
    EXPECT_EQ(a, b) << "the same instant in another zone";
    b.xAuthor = BookmarkXAuthor { "a", "b", "c", false };
    EXPECT_NE(a, b);
}

TEST(Bookmark, PublisherFallsBackToTheHostThenWebsite)
{
    struct Case {
        const char* siteName;
        const char* url;
        const char* publisher;
    };
    // The first two rows show that a site name wins whenever it is not empty, even a single space,
    // because it is not trimmed. The others have no name: the host is used if the address has one,
    // and text without a host gives "Website".
    const Case cases[] = {
        { "Example", "https://other.org/x", "Example" },
        { " ", "https://other.org/x", " " },
        { "", "https://news.example.org/x", "news.example.org" },
        { "", "not a url", "Website" },
        { "", "/relative/path", "Website" },
        { "", "", "Website" },
    };
    for (const auto& c : cases) {
        Bookmark bookmark = minimalBookmark();
        bookmark.siteName = QString::fromUtf8(c.siteName);
        bookmark.url = QString::fromUtf8(c.url);
        EXPECT_EQ(bookmark.publisher(), QString::fromUtf8(c.publisher)) << c.url;
    }
}

TEST(Bookmark, OriginalURLOnlyForWebAddresses)
{
    // Only http and https are accepted. The scheme is matched without regard to case, so "HTTP"
    // and "Https" pass, while addresses with another scheme or none give no URL.
    const std::pair<const char*, bool> cases[] = {
        { "http://example.com/a", true },
        { "https://example.com/a", true },
        { "HTTP://example.com/a", true },
        { "Https://example.com/a", true },
        { "ftp://example.com/a", false },
        { "mailto:a@example.com", false },
        { "/relative", false },
        { "", false },
    };
    for (const auto& [url, accepted] : cases) {
        Bookmark bookmark = minimalBookmark();
        bookmark.url = QString::fromUtf8(url);
        const auto original = bookmark.originalURL();
        EXPECT_EQ(original.has_value(), accepted) << url;
        if (original) {
            EXPECT_EQ(original->host(), "example.com");
        }
    }
}

TEST(Bookmark, BecomesAPrivateArticleShowingItsSavedContent)
{
    // The conversion takes the publication date as an argument instead of reading it from the
    // bookmark.
    Bookmark bookmark = minimalBookmark();
    bookmark.faviconURL = QStringLiteral("https://example.com/f.ico");
    const QDateTime published(QDate(2024, 1, 2), QTime(3, 4), QTimeZone::utc());
    const FeedItem item = bookmark.feedItem(published);
    EXPECT_EQ(item.id, bookmark.id);
    EXPECT_EQ(item.slug, bookmark.slug);
    // A bookmark belongs to no feed, so the feed id is 0, and its own address stands in for the
    // feed's.
    EXPECT_EQ(item.feedID, 0);
    EXPECT_EQ(item.title, bookmark.title);
    EXPECT_EQ(item.description, QString()) << "an empty excerpt stays present";
    EXPECT_TRUE(item.description.has_value());
    EXPECT_EQ(item.content, QString());
    EXPECT_EQ(item.url, bookmark.url);
    EXPECT_EQ(item.feedURL, bookmark.url);
    // The site name is empty here, so the title falls back to the host of the address, as
    // publisher() does.
    EXPECT_EQ(item.feedTitle, "example.com");
    EXPECT_EQ(item.feedFavicon, bookmark.faviconURL);
    EXPECT_EQ(item.publishedAt, published);
    // The bookmark has a creation date, but it is not carried over to the article.
    EXPECT_FALSE(item.createdAt);
    EXPECT_FALSE(item.mediaURL);
    EXPECT_FALSE(item.cursor);
    EXPECT_TRUE(item.forceFeedContent);
    EXPECT_TRUE(item.isPrivate);
    // Without a date the article has none either; the bookmark's creation date is not used in its
    // place.
    EXPECT_FALSE(bookmark.feedItem(std::nullopt).publishedAt);
}

TEST(Bookmark, EncodesInDeclarationOrderLeavingAbsentOptionalsOut)
{
    Bookmark bookmark = minimalBookmark();
    // Dates are encoded as seconds since 1 January 2001 UTC, so one minute and forty seconds past
    // that midnight becomes 100.
    bookmark.createdAt = QDateTime(QDate(2001, 1, 1), QTime(0, 1, 40), QTimeZone::utc());
    // Slashes are written as \/ and absent optionals have no key at all, not a null. Encoded text
    // is compared byte for byte, so a change in key order fails too.
    EXPECT_EQ(encoded(bookmark),
        R"({"id":1,"slug":"s","url":"https:\/\/example.com\/p","title":"T","excerpt":"","content":"","site_name":"","created_at":100})");
    // The fields are set in another order than they are written: the image is assigned last but
    // comes first of the three in the output. The favicon is still unset and so still left out.
    bookmark.xAuthor = BookmarkXAuthor { "Ann", "ann", "a.png", false };
    bookmark.isRead = true;
    bookmark.imageURL = QStringLiteral("i");
    EXPECT_EQ(encoded(bookmark),
        R"({"id":1,"slug":"s","url":"https:\/\/example.com\/p","title":"T","excerpt":"","content":"","site_name":"","created_at":100,)"
        R"("image_url":"i","x_author":{"name":"Ann","handle":"ann","avatar":"a.png","verified":false},"is_read":true})");
}

TEST(BookmarkXPost, ReadsTheScriptsKeysStrictly)
{
    // This record's keys are in camel case, unlike the service's snake case, and it is decoded
    // directly from a reader instead of through decodeService.
    const auto post = BookmarkXPost::decode(JSONObjectReader::fromBytes(R"({"name": "Ann", "handle": "ann",
        "avatar": "a.png", "verified": true, "publishedAt": "2024-03-05", "publishedLabel": "", "views": "1.2K"})"));
    EXPECT_EQ(post.publishedAt, "2024-03-05");
    // An empty label is a valid value; only a missing key is an error, as the next case shows by
    // leaving out "views".
    EXPECT_EQ(post.publishedLabel, "");
    EXPECT_EQ(post.views, "1.2K");
    EXPECT_THROW(BookmarkXPost::decode(JSONObjectReader::fromBytes(R"({"name": "Ann", "handle": "ann",
        "avatar": "a.png", "verified": true, "publishedAt": "x", "publishedLabel": "y"})")), JSONDecodeError);
    // The same values under snake-case names must be rejected, so the two naming styles are not
    // interchangeable.
    EXPECT_THROW(BookmarkXPost::decode(JSONObjectReader::fromBytes(R"({"name": "Ann", "handle": "ann",
        "avatar": "a.png", "verified": true, "published_at": "x", "published_label": "y", "views": ""})")), JSONDecodeError);
}

TEST(BookmarkSite, CountIsRequiredIconIsNot)
{
    const auto site = decodeService<BookmarkSite>(R"({"slug": "ex", "title": "Example", "bookmark_count": 3})");
    EXPECT_EQ(site.count, 3);
    EXPECT_FALSE(site.faviconURL);
    // The field is called count, but its JSON key is "bookmark_count"; the shorter name is not
    // accepted in its place.
    EXPECT_THROW(decodeService<BookmarkSite>(R"({"slug": "ex", "title": "Example", "count": 3})"), JSONDecodeError);
}
