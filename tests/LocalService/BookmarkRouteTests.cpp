/*
 * Checks the bookmark routes on seeded data of ten bookmarks, ids 501 to 510: paging by cursor,
 * the filters for a site and for related bookmarks, and reading, marking and deleting a single
 * one. The expected id lists depend on each other: the full list is the yardstick for the page
 * walk, and the site list explains which ids the related sections may hold.
 */
#include "ApiFixture.h"

#include "Networking/Bookmark.h"
#include "Networking/Highlight.h"

#include <algorithm>
#include <numeric>

using BookmarkApi = ApiFixture;

TEST_F(BookmarkApi, PagesNewestFirstWithTheIntegerCursor)
{
    const auto all = data<BookmarksPage>(apiGet(QStringLiteral("/bookmarks")));
    EXPECT_EQ(idsOf(all.items), (std::vector<qint64> { 510, 509, 508, 507, 506, 505, 504, 503, 502, 501 }));
    // Zero stands for no further page, and the loop below stops on it.
    EXPECT_EQ(all.nextCursor, 0);
    // Fails only where a later entry is newer than the one before it, so equal times pass.
    EXPECT_TRUE(std::is_sorted(all.items.begin(), all.items.end(), [](const Bookmark& a, const Bookmark& b) { return a.createdAt > b.createdAt; }));
    EXPECT_FALSE(all.items[0].content.isEmpty()) << "list entries carry their content too";

    std::vector<qint64> walked;
    std::vector<qint64> sizes;
    // Zero also means no cursor yet, so the first request goes out without the parameter.
    qint64 before = 0;
    // Follows the cursor until it is zero. The limit of ten pages ends the walk with a failed
    // comparison if the service keeps returning a cursor.
    do {
        const auto page = data<BookmarksPage>(apiGet(QStringLiteral("/bookmarks?limit=3") + (before ? QStringLiteral("&before=%1").arg(before) : QString())));
        const auto pageIDs = idsOf(page.items);
        walked.insert(walked.end(), pageIDs.begin(), pageIDs.end());
        sizes.push_back(qint64(page.items.size()));
        before = page.nextCursor;
    } while (before != 0 && sizes.size() < 10);
    // Compares order as well as content, so an entry repeated or lost at a page boundary fails.
    EXPECT_EQ(walked, idsOf(all.items));
    // Ten bookmarks by threes: 510 to 508, 507 to 505, 504 to 502, then 501 alone.
    EXPECT_EQ(sizes, (std::vector<qint64> { 3, 3, 3, 1 }));

    const auto social = std::find_if(all.items.begin(), all.items.end(), [](const Bookmark& b) { return b.xAuthor.has_value(); });
    ASSERT_NE(social, all.items.end());
    EXPECT_EQ(social->xAuthor->handle, QStringLiteral("wrenashby"));
    EXPECT_TRUE(social->siteName.isEmpty());
    // The site name is empty, yet the publisher still has something to show.
    EXPECT_EQ(social->publisher(), QStringLiteral("x.com"));
    const auto post = data<Bookmark>(apiGet(QStringLiteral("/bookmarks/") + social->slug));
    EXPECT_TRUE(post.content.startsWith(QStringLiteral("<p>Three winters on a north windowsill")))
        << "the post's own words" << post.content.toStdString();
    EXPECT_EQ(post.excerpt, QStringLiteral("Three winters on a north windowsill and the moth orchid finally flowered. "
                                           "Nothing changed but patience and a little less water."));
    EXPECT_TRUE(std::any_of(all.items.begin(), all.items.end(), [](const Bookmark& b) { return !b.isRead.has_value(); }))
        << "the read flag is left out where the service does not know it";
}

TEST_F(BookmarkApi, SitesAndRelatedBookmarks)
{
    const auto sites = data<std::vector<BookmarkSite>>(apiGet(QStringLiteral("/bookmarks/sites")));
    ASSERT_FALSE(sites.empty());
    EXPECT_EQ(sites[0].slug, QStringLiteral("quietcartography-example"));
    EXPECT_EQ(sites[0].count, 3);
    // A site left out, or a bookmark counted under two sites, would move the sum away from ten.
    EXPECT_EQ(std::accumulate(sites.begin(), sites.end(), qint64(0), [](qint64 sum, const BookmarkSite& site) { return sum + site.count; }), 10);
    const auto social = std::find_if(sites.begin(), sites.end(), [](const BookmarkSite& site) { return site.slug == QLatin1String("social-example"); });
    ASSERT_NE(social, sites.end());
    EXPECT_EQ(social->title, QStringLiteral("x.com")) << "a site without a name is named by its host";

    const auto site = data<BookmarksPage>(apiGet(QStringLiteral("/bookmarks?site=quietcartography-example")));
    EXPECT_EQ(idsOf(site.items), (std::vector<qint64> { 510, 509, 501 }));
    // A site filter with no value matches nothing; it is not taken as a missing filter, which
    // would list everything.
    EXPECT_TRUE(data<BookmarksPage>(apiGet(QStringLiteral("/bookmarks?site="))).items.empty());

    const QString related = QStringLiteral("/bookmarks?related_to=b-quiet-cartography-grids&section=");
    // The site holds 510, 509 and 501, and 510 is the bookmark asked about, so it is left out.
    EXPECT_EQ(idsOf(data<BookmarksPage>(apiGet(related + QStringLiteral("site&limit=5"))).items), (std::vector<qint64> { 509, 501 }));
    const auto more = data<BookmarksPage>(apiGet(related + QStringLiteral("more&limit=5")));
    EXPECT_EQ(idsOf(more.items), (std::vector<qint64> { 508, 507, 506, 505, 504 }));
    // Seven bookmarks belong to other sites. Five fill this page, and the cursor is the last id on
    // it; the next page starts below that id and holds the other two.
    EXPECT_EQ(more.nextCursor, 504);
    EXPECT_EQ(idsOf(data<BookmarksPage>(apiGet(related + QStringLiteral("more&limit=5&before=504"))).items), (std::vector<qint64> { 503, 502 }));

    // A relation needs a section: leaving it out is a malformed request, while an unknown slug is
    // a missing bookmark.
    expectError(apiGet(QStringLiteral("/bookmarks?related_to=b-quiet-cartography-grids")), 400, QStringLiteral("bad_request"));
    expectError(apiGet(QStringLiteral("/bookmarks?related_to=nothing&section=site")), 404, QStringLiteral("not_found"));
}

TEST_F(BookmarkApi, OpenMarkReadAndDelete)
{
    const QString path = QStringLiteral("/bookmarks/b-quiet-cartography-grids");
    const Bookmark bookmark = data<Bookmark>(apiGet(path));
    EXPECT_EQ(bookmark.id, 510);
    // The flag is optional, and an absent one does not equal false, so this also proves that the
    // service sent it.
    EXPECT_EQ(bookmark.isRead, false);
    EXPECT_TRUE(bookmark.originalURL());

    EXPECT_EQ(call("PATCH", path, QJsonObject { { QStringLiteral("is_read"), true } }).status, 200);
    EXPECT_EQ(data<Bookmark>(apiGet(path)).isRead, true);
    // Text is refused, not converted to a boolean.
    expectError(call("PATCH", path, QJsonObject { { QStringLiteral("is_read"), QStringLiteral("yes") } }), 400, QStringLiteral("bad_request"));

    // Without a highlight to begin with, the empty list after the deletion would prove nothing.
    ASSERT_EQ(data<HighlightsPage>(apiGet(QStringLiteral("/highlights?bookmark_slug=b-quiet-cartography-grids"))).items.size(), 1u);
    EXPECT_EQ(call("DELETE", path).status, 200);
    expectError(apiGet(path), 404, QStringLiteral("not_found"));
    expectError(call("DELETE", path), 404, QStringLiteral("not_found"));
    EXPECT_EQ(data<BookmarksPage>(apiGet(QStringLiteral("/bookmarks"))).items.size(), 9u);
    EXPECT_TRUE(data<HighlightsPage>(apiGet(QStringLiteral("/highlights?bookmark_slug=b-quiet-cartography-grids"))).items.empty())
        << "its highlights go with it";
}
