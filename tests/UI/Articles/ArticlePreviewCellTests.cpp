/*
 * Checks how an article or a saved page becomes the text, date, image and flags that a list row
 * shows. Two small builders each give one known record, and the tests turn it into a preview and
 * compare its fields, changing only what a case is about. The list's store of previews is held
 * against the same factory: a preview it kept must match one made afresh from the unchanged
 * record. The last test covers the width left for text and needs no record.
 */
#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "Support/DateText.h"
#include "UI/Articles/ArticlePreviewCell.h"
#include "UI/Articles/ArticlePreviews.h"

#include <gtest/gtest.h>

namespace {

using Preview = ArticlePreviewCell::Preview;

// The two dates differ so that a test can tell which one a preview took; with equal dates the
// fallback from one to the other would pass unnoticed.
const QDateTime published(QDate(2026, 3, 4), QTime(9, 30), Qt::UTC);
const QDateTime created(QDate(2026, 2, 1), QTime(8, 0), Qt::UTC);

FeedItem article()
{
    FeedItem item;
    item.id = 7;
    item.title = QStringLiteral("Lamps on the quay");
    item.content = QStringLiteral("<p>The last lamp was lit on Tuesday.</p>");
    item.url = QStringLiteral("https://news.example/lamps");
    // A relative address: the preview has to resolve it against the article's url, which puts
    // lamp.png at the root of the article's host.
    item.imageURL = QStringLiteral("/lamp.png");
    item.feedTitle = QStringLiteral("Harbour Notes");
    item.publishedAt = published;
    item.createdAt = created;
    return item;
}

Bookmark savedPage()
{
    Bookmark bookmark;
    bookmark.id = 3;
    bookmark.url = QStringLiteral("https://site.example/page");
    bookmark.title = QStringLiteral("A page worth keeping");
    // The markup lets the saved-page test tell the excerpt, where the tags are gone, from the
    // accessible text, where they stay.
    bookmark.excerpt = QStringLiteral("<b>Kept</b> for later reading.");
    bookmark.content = QStringLiteral("<p>The whole saved page.</p>");
    bookmark.siteName = QStringLiteral("Site Example");
    bookmark.createdAt = created;
    return bookmark;
}

TEST(ArticlePreview, AnArticleIsDimmedOnlyWhenReadAndNotOpen)
{
    struct Case {
        bool current;
        bool read;
        bool emphasised;
    };
    // All four pairs of flags are tried. Only read without current loses the emphasis: an open
    // article keeps it even when it is read.
    for (const Case& c : { Case { false, false, true }, Case { false, true, false }, Case { true, true, true },
             Case { true, false, true } }) {
        const Preview preview = Preview::article(article(), c.current, c.read);
        EXPECT_EQ(preview.emphasised, c.emphasised) << c.current << c.read;
        EXPECT_EQ(preview.current, c.current);
        EXPECT_EQ(preview.accessibleText.contains(QStringLiteral("Reading. ")), c.current);
    }
}

TEST(ArticlePreview, AnArticleShowsItsFeedDateExcerptAndImage)
{
    const Preview preview = Preview::article(article(), false, false);
    EXPECT_EQ(preview.feed, QStringLiteral("Harbour Notes"));
    EXPECT_EQ(preview.headline, QStringLiteral("Lamps on the quay"));
    EXPECT_EQ(preview.excerpt, QStringLiteral("The last lamp was lit on Tuesday."));
    EXPECT_EQ(preview.date, DateText::publicationDate(published));
    EXPECT_EQ(preview.image, QUrl(QStringLiteral("https://news.example/lamp.png")));
    EXPECT_FALSE(preview.globePlaceholder);
    EXPECT_EQ(preview.accessibleText,
        QStringLiteral("Harbour Notes: Lamps on the quay. The last lamp was lit on Tuesday."));

    // The three optional fields are cleared together: the feed name falls back to a fixed word,
    // the date to createdAt, and the image is left out.
    FeedItem bare = article();
    bare.feedTitle = std::nullopt;
    bare.publishedAt = std::nullopt;
    bare.imageURL = std::nullopt;
    const Preview fallback = Preview::article(bare, false, false);
    EXPECT_EQ(fallback.feed, QStringLiteral("Feed"));
    EXPECT_EQ(fallback.date, DateText::publicationDate(created));
    EXPECT_FALSE(fallback.image);
}

TEST(ArticlePreview, ASavedPageShowsItsOwnExcerptAndTheDayItWasSaved)
{
    struct Case {
        const char* name;
        std::optional<bool> read;
        std::optional<BookmarkXAuthor> author;
        bool emphasised;
        QString headline;
    };
    const BookmarkXAuthor author { QStringLiteral("Ada Quay"), QStringLiteral("adaquay"), QString(), false };
    const Case cases[] = {
        { "no read flag counts as unread", std::nullopt, std::nullopt, true, QStringLiteral("A page worth keeping") },
        { "read", true, std::nullopt, false, QStringLiteral("A page worth keeping") },
        { "unread", false, std::nullopt, true, QStringLiteral("A page worth keeping") },
        { "social post: the author is the headline", std::nullopt, author, true, QStringLiteral("Ada Quay") },
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh bookmark, so that a read flag or an author does not carry
        // over into the next one.
        Bookmark bookmark = savedPage();
        bookmark.isRead = c.read;
        bookmark.xAuthor = c.author;
        const Preview preview = Preview::bookmark(bookmark);
        EXPECT_EQ(preview.emphasised, c.emphasised) << c.name;
        EXPECT_FALSE(preview.current) << c.name;
        EXPECT_EQ(preview.headline, c.headline) << c.name;
        EXPECT_EQ(preview.feed, QStringLiteral("Site Example")) << c.name;
        EXPECT_EQ(preview.excerpt, QStringLiteral("Kept for later reading.")) << c.name;
        EXPECT_EQ(preview.date, QStringLiteral("Saved on ") + DateText::publicationDate(created)) << c.name;
        EXPECT_TRUE(preview.globePlaceholder) << c.name;
        EXPECT_EQ(preview.accessibleText, QStringLiteral("Site Example: ") + c.headline + QStringLiteral(". ")
                + preview.date + QStringLiteral(". <b>Kept</b> for later reading."))
            << c.name;
    }
}

TEST(ArticlePreview, AListMakesEachPreviewOnceAndMarksItAtEveryLookUp)
{
    ArticlePreviews previews;
    FeedItem item = article();
    EXPECT_EQ(previews.of(item, false, false).excerpt, QStringLiteral("The last lamp was lit on Tuesday."));
    // Made once: the excerpt is not made again while the article stays listed.
    item.content = QStringLiteral("<p>Changed.</p>");
    struct Case {
        bool current;
        bool read;
    };
    // The look-up above made the preview with both flags false. The first case flips both at once
    // and the last returns to the start, so a flag that stuck to the kept preview would show.
    for (const Case& c : { Case { true, true }, Case { false, true }, Case { false, false } }) {
        const Preview& kept = previews.of(item, c.current, c.read);
        // article() still has the first content, so equal excerpts show that the kept one was
        // used, while the flags and the accessible text follow the arguments of this look-up.
        const Preview made = Preview::article(article(), c.current, c.read);
        EXPECT_EQ(kept.excerpt, made.excerpt);
        EXPECT_EQ(kept.current, made.current);
        EXPECT_EQ(kept.emphasised, made.emphasised);
        EXPECT_EQ(kept.accessibleText, made.accessibleText);
    }
    // After clearing, the same id is made again from the content the item has now.
    previews.clear();
    EXPECT_EQ(previews.of(item, false, false).excerpt, QStringLiteral("Changed."));
}

TEST(ArticlePreview, TextKeepsEightyPointsInANarrowRow)
{
    // At 300 points 32 are kept free, and 66 more when the second argument is true. At 100 that
    // would leave 100 - 32 - 66 = 2, so the minimum of 80 takes over.
    EXPECT_EQ(ArticlePreviewCell::textWidth(300, false), 268);
    EXPECT_EQ(ArticlePreviewCell::textWidth(300, true), 202);
    EXPECT_EQ(ArticlePreviewCell::textWidth(100, true), 80);
}

} // namespace
