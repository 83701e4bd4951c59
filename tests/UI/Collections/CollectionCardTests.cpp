/*
 * Checks the cards for a run of highlights and for a saved page by building records with the
 * fixture's helpers and reading back labels, menus, frames and visibility. Layout tests call
 * arrange with a width before they read positions, because that call computes them. What a card
 * would open is caught by callbacks the tests assign, such as openURL, so the calls can be
 * counted.
 */
#include "UI/Collections/CollectionsFixture.h"

#include "UI/Collections/BookmarkCollectionCard.h"
#include "UI/Collections/HighlightCollectionCard.h"
#include "UI/Reader/XAuthorView.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>

namespace {

using namespace collections_testing;

TEST(HighlightCollectionCardTest, GroupsOnlyConsecutiveHighlightsOfOneArticleAndBookmark)
{
    Highlight saved = highlight(4, 10);
    saved.bookmarkSlug = QStringLiteral("saved");
    const auto groups = HighlightCollectionCard::groups(
        std::vector<Highlight> { highlight(1, 10), highlight(2, 10), highlight(3, 11), saved, highlight(5, 10) });
    std::vector<size_t> sizes;
    for (const auto& group : groups)
        sizes.push_back(group.size());
    // Highlights 1 and 2 share a group and 3 changes the article. 4 and 5 are both of article 10
    // but differ in bookmark, so they stay apart, and 5 does not rejoin 1 and 2 because the run
    // was broken.
    EXPECT_EQ(sizes, (std::vector<size_t> { 2, 1, 1, 1 }));
    EXPECT_TRUE(HighlightCollectionCard::groups({}).empty());
}

TEST(HighlightCollectionCardTest, SpeaksPublisherTitleAndEveryQuoteWithItsNote)
{
    Highlight first = highlight(1, 10, QStringLiteral("Mine"));
    first.quoteDisplay = QStringLiteral("Shown form");
    Highlight second = highlight(2, 10);
    // A null display form makes the label fall back to the plain quote, here Quote 2.
    second.quoteDisplay = QString();
    HighlightCollectionCard card({ first, second }, false);
    EXPECT_EQ(card.accessibleName(), QStringLiteral("Feed: Article 10. Shown form. Mine\nQuote 2"));
    // The record no longer names a publisher, so the "Feed" expected below is the card's own
    // fallback and not the fixture's title.
    first.feedTitle.reset();
    EXPECT_TRUE(HighlightCollectionCard({ first }, true).accessibleName().startsWith(QStringLiteral("Feed: ")));
}

TEST(HighlightCollectionCardTest, FullAndCompactLayouts)
{
    Highlight noted = highlight(1, 10, QStringLiteral("A note"));
    HighlightCollectionCard full({ noted, highlight(2, 10) }, false);
    // arrange also resizes the card: the width is taken as given, and the returned height is cut
    // to whole pixels.
    const qreal height = full.arrange(599);
    EXPECT_EQ(full.width(), 599);
    EXPECT_EQ(full.height(), int(height));
    ASSERT_EQ(full.rules().size(), 2u);
    EXPECT_EQ(full.rules()[0].x(), 20) << "margin 20 below 600";
    EXPECT_EQ(full.rules()[0].width(), 2);
    EXPECT_EQ(full.rules()[1].y() - full.rules()[0].bottom(), 12 + 22 + 20) << "note, then the next quote";
    full.arrange(1300);
    // A width of 1300 leaves 84 beside the 1216 column, so 42 on each side; a further 32 inside
    // the column makes 74.
    EXPECT_EQ(full.rules()[0].x(), 74) << "the column is centred from 1216 on";

    HighlightCollectionCard compact({ highlight(3, 10) }, true);
    compact.arrange(300);
    EXPECT_EQ(compact.rules()[0].x(), 20);
    EXPECT_FALSE(compact.hasImage());
}

TEST(HighlightCollectionCardTest, TheMenuOffersEachHighlightAndCopiesItsDisplayQuote)
{
    Highlight shown = highlight(2, 10);
    shown.quoteDisplay = QStringLiteral("Display");
    HighlightCollectionCard card({ highlight(1, 10), shown }, false);
    std::vector<qint64> details;
    card.onDetails = [&details](const Highlight& chosen) { details.push_back(chosen.id); };
    QMenu* menu = card.makeContextMenu();
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList { QStringLiteral("View Note 1…"), QStringLiteral("Copy Quote"),
                          QStringLiteral("Copy Highlight Link"), QStringLiteral("-"), QStringLiteral("View Note 2…"),
                          QStringLiteral("Copy Quote"), QStringLiteral("Copy Highlight Link") }));
    // Each highlight takes three entries and a separator sits at index 3, so 4 and 5 are the
    // second highlight's details and copy entries. Its id 2 shows that each entry keeps its own
    // highlight.
    menu->actions()[4]->trigger();
    EXPECT_EQ(details, std::vector<qint64> { 2 });
    menu->actions()[5]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Display"));
}

// Assistive technology must read the summary, not the markup the service sent with it.
TEST(BookmarkCollectionCardTest, TheAccessibleLabelReadsTheExcerptAsText)
{
    BookmarkCollectionCard card(bookmark(1, QStringLiteral("<p>Plain <b>words</b> here.</p><script>x()</script>")));
    // The saved date reads in the local time zone; the excerpt is what this is about.
    const QString label = card.accessibleName();
    EXPECT_TRUE(label.startsWith(QStringLiteral("Example: Saved page 1. Saved on "))) << label.toStdString();
    // Tags are dropped but their words stay, while the script element goes together with its
    // content, so x() is not read out.
    EXPECT_TRUE(label.endsWith(QStringLiteral(". Plain words here."))) << label.toStdString();
}

TEST(BookmarkCollectionCardTest, OpensTheOriginalOnlyForWebAddresses)
{
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme is compared without regard to case, so HTTP passes; file, javascript and quenlark
    // addresses must not reach the callback.
    for (const Case& each : std::vector<Case> { { "https://example.test/a", true }, { "HTTP://example.test/b", true },
             { "file:///etc/passwd", false }, { "javascript:alert(1)", false }, { "quenlark://auth", false },
             { "", false } }) {
        SCOPED_TRACE(each.url);
        Bookmark saved = bookmark(1);
        saved.url = QString::fromLatin1(each.url);
        BookmarkCollectionCard card(saved);
        std::vector<QUrl> opened;
        card.openURL = [&opened](const QUrl& url) { opened.push_back(url); };
        card.openOriginal();
        EXPECT_EQ(opened.size(), each.opens ? 1u : 0u);
    }
}

TEST(BookmarkCollectionCardTest, ACoverStandsBesideTheTextOrAboveItWhenNarrow)
{
    Bookmark pictured = bookmark(1, QStringLiteral("One. Two. Three."));
    pictured.imageURL = QStringLiteral("/cover.png");
    BookmarkCollectionCard card(pictured);
    ASSERT_TRUE(card.hasImage()) << "a relative image address resolves against the page";
    card.arrange(1000);
    EXPECT_GT(card.coverFrame().x(), card.width() / 2.0);
    card.arrange(500);
    EXPECT_EQ(card.coverFrame().x(), 20);
    EXPECT_LT(card.coverFrame().bottom(), card.headline().frame().top());
    // The excerpt has three sentences, of which the summary keeps the first two.
    EXPECT_EQ(card.summary().text(), QStringLiteral("One. Two."));

    BookmarkCollectionCard plain(bookmark(2));
    plain.arrange(1000);
    EXPECT_FALSE(plain.hasImage());
    EXPECT_TRUE(plain.coverFrame().isNull());
}

TEST(BookmarkCollectionCardTest, ASocialPostShowsItsAuthorInPlaceOfThePublisherAndHeadline)
{
    Bookmark post = bookmark(3, QStringLiteral("Slow mornings make good code."));
    post.url = QStringLiteral("https://social.example/wren/status/1");
    post.xAuthor = BookmarkXAuthor { QStringLiteral("Wren Ashby"), QStringLiteral("wren"), QString(), true };
    BookmarkCollectionCard card(post);
    card.resize(800, 300);
    // A child widget counts as visible only while its parents are shown, so the isVisible check
    // below needs this.
    card.show();
    card.arrange(800);
    XAuthorView* author = card.authorView();
    ASSERT_NE(author, nullptr);
    EXPECT_TRUE(author->isVisible());
    EXPECT_EQ(author->nameBlock().text(), QStringLiteral("Wren Ashby"));
    EXPECT_EQ(author->pos(), QPoint(32, 21)) << "at the top of the text column";
    EXPECT_DOUBLE_EQ(card.dateText().frame().top(), 21 + author->height() + 5.25);
    EXPECT_LT(card.summary().frame().top(), card.height());

    // The header follows the card's pressed look; the card takes the press.
    QTest::mousePress(&card, Qt::LeftButton, {}, author->geometry().center());
    // The press was sent to the card itself, so the header can look pressed only if the card
    // passes its state on.
    EXPECT_TRUE(author->isPressed());
    int opened = 0;
    // Assigned between press and release, so the single count must come from the release.
    card.onOpen = [&opened] { ++opened; };
    QTest::mouseRelease(&card, Qt::LeftButton, {}, author->geometry().center());
    EXPECT_FALSE(author->isPressed());
    EXPECT_EQ(opened, 1);

    BookmarkCollectionCard page(bookmark(4));
    EXPECT_EQ(page.authorView(), nullptr);
}

} // namespace
