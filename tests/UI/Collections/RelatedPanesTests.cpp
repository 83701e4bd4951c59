/*
 * Shows a related-highlights pane and a related-bookmarks pane and feeds them replies by hand,
 * then checks the rows, the status texts and the query strings they sent. A test calls show() with
 * an article id or slug, then answers or fails the waiting requests one at a time. The bookmarks
 * pane asks for two sections at once, so the first reply goes to the site section and the second
 * to the other. Highlights page on by a button or loadMore(), bookmark sections by themselves
 * while their footer is in view. In both, a cursor of 0 means there is no further page.
 */
#include "UI/Collections/CollectionsFixture.h"

#include "UI/Collections/CollectionStatusBar.h"
#include "UI/Collections/HighlightCollectionCard.h"
#include "UI/Collections/RelatedBookmarksViewController.h"
#include "UI/Collections/RelatedHighlightsViewController.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using namespace collections_testing;
using state_testing::settle;

const QString highlightsPath = QStringLiteral("/highlights");
const QString relatedBookmarksPath = QStringLiteral("/bookmarks");

class RelatedHighlightsTest : public CollectionsTest {
protected:
    void SetUp() override
    {
        pane = std::make_unique<RelatedHighlightsViewController>(state.get());
        pane->resize(320, 600);
        // The pane's own show() takes an article and hides the widget's, so showing the window
        // needs the qualified name.
        pane->QWidget::show();
    }
    void TearDown() override
    {
        // Open requests are cancelled and their outcome is left to settle while the pane still
        // exists; only then is the pane destroyed.
        transport->cancelPending();
        settle();
        pane.reset();
    }
    std::unique_ptr<RelatedHighlightsViewController> pane;
};

TEST_F(RelatedHighlightsTest, PagesWithoutRepeatsAndRetriesTheFailedPage)
{
    pane->show(42);
    EXPECT_EQ(pane->statusLabel()->text(), QStringLiteral("Loading highlights…"));
    // Three records with ids 1, 2 and 2 make two cards, and the cursor 3 keeps the button for more
    // pages usable.
    answerPage(highlightsPath, highlights({ 1, 2, 2 }), 3);
    EXPECT_EQ(queries(highlightsPath).back(), QStringLiteral("related_to=42"));
    EXPECT_EQ(pane->cards().size(), 2u) << "a page repeating an id keeps its first";
    QTest::mouseClick(pane->moreButton(), Qt::LeftButton);
    fail(highlightsPath);
    EXPECT_EQ(pane->cards().size(), 2u);
    ASSERT_TRUE(pane->retryButton()->isVisible());
    EXPECT_EQ(pane->retryButton()->text(), QStringLiteral("Try Again"));
    EXPECT_TRUE(paintsSomething(*pane, *pane->statusLabel()));
    EXPECT_LE(pane->statusBar()->geometry().bottom(), pane->cards().front()->mapTo(pane.get(), QPoint()).y())
        << "above the cards";
    EXPECT_TRUE(pane->moreButton()->isHidden()) << "a failure stops the paging until it is tried again";
    // Trying again repeats the request that failed, so the query still carries before=3 instead of
    // starting over from the first page.
    QTest::mouseClick(pane->retryButton(), Qt::LeftButton);
    // Id 2 is on show already, so this page adds just id 3 and the count goes from two to three.
    // Its cursor of 0 ends the paging and hides the button.
    answerPage(highlightsPath, highlights({ 2, 3 }), 0);
    EXPECT_EQ(queries(highlightsPath).back(), QStringLiteral("before=3&related_to=42"));
    EXPECT_EQ(pane->cards().size(), 3u);
    EXPECT_TRUE(pane->moreButton()->isHidden());
    EXPECT_TRUE(pane->cards().front()->isCompact());
}

TEST_F(RelatedHighlightsTest, PagingStopsOnARepeatedCursorOrAPageThatAddsNothing)
{
    pane->show(42);
    answerPage(highlightsPath, highlights({ 1 }), 3);
    pane->pages().loadMore();
    // The cursor moves from 3 to 4, yet the page holds only the known id 1. Such a page ends the
    // paging, whatever cursor it names.
    answerPage(highlightsPath, highlights({ 1 }), 4);
    EXPECT_EQ(pane->pages().cursor(), 0) << "nothing new";
    // The notification makes the pane load its first page again, which gives the second half of
    // the test a fresh cursor of 3.
    NotificationCenter::shared().post(NotificationName::highlightsChanged);
    answerPage(highlightsPath, highlights({ 1 }), 3);
    pane->pages().loadMore();
    // This time the page does bring something new, id 2, but it names the cursor 3 it was asked
    // with. Following that would fetch the same page again, so the cursor becomes 0.
    answerPage(highlightsPath, highlights({ 2 }), 3);
    EXPECT_EQ(pane->pages().cursor(), 0) << "the same cursor again";
    EXPECT_TRUE(pane->moreButton()->isHidden());
}

TEST_F(RelatedHighlightsTest, TheSameArticleNeitherReloadsNorNoArticleAsks)
{
    pane->show(42);
    answerPage(highlightsPath, highlights({ 1 }), 0);
    // Showing the article already on display must send nothing: the count below stays at the one
    // request of the first call.
    pane->show(42);
    settle();
    EXPECT_EQ(transport->sentTo(highlightsPath).size(), 1u);
    // Without an article the pane drops the cards of the last one and shows its text for an empty
    // list.
    pane->show(std::nullopt);
    EXPECT_TRUE(pane->cards().empty());
    EXPECT_EQ(pane->statusLabel()->text(), QStringLiteral("No other highlights from this feed or its channels yet."));
}

class RelatedBookmarksTest : public CollectionsTest {
protected:
    void SetUp() override
    {
        pane = std::make_unique<RelatedBookmarksViewController>(state.get());
        // Tall enough that the footers of both sections are in view without scrolling, which is
        // what sets off their paging in these tests.
        pane->resize(320, 2000);
        pane->QWidget::show();
    }
    void TearDown() override
    {
        transport->cancelPending();
        settle();
        pane.reset();
    }
    std::unique_ptr<RelatedBookmarksViewController> pane;
};

// The sections load their next page whenever their end is in view: a service that keeps
// naming the same cursor must not keep them asking.
TEST_F(RelatedBookmarksTest, VisibleSectionsStopPagingOnARepeatedCursorOrNothingNew)
{
    pane->show(QStringLiteral("saved-1"));
    // bookmark(1) has the slug saved-1, the page being read, so of these two only bookmark(2) is
    // listed.
    std::vector<Bookmark> site { bookmark(1), bookmark(2) };
    answerPage(relatedBookmarksPath, site, 5);
    answerPage(relatedBookmarksPath, std::vector<Bookmark> { bookmark(3) }, 0);
    EXPECT_EQ(pane->section(0).items().size(), 1u) << "the bookmark being read is left out";
    // The footer of "site" is in view: its next page is asked for at once.
    answerPage(relatedBookmarksPath, std::vector<Bookmark> { bookmark(4) }, 5);
    settle();
    // The page brought bookmark 4 but named cursor 5, the one it was asked with, so the section
    // takes itself to be at its end.
    EXPECT_EQ(pane->section(0).cursor(), 0);
    EXPECT_EQ(transport->openCount(relatedBookmarksPath), 0u) << "no request loops on the same cursor";
    const std::vector<QString> sent = queries(relatedBookmarksPath);
    // The requests went out as site, more, then the second page of site, hence the indexes 0 and
    // 2.
    EXPECT_EQ(sent.front(), QStringLiteral("limit=5&related_to=saved-1&section=site"));
    EXPECT_EQ(sent[2], QStringLiteral("before=5&limit=5&related_to=saved-1&section=site"));

    const int rows = pane->table()->count();
    int bookmarksShown = 0;
    for (int row = 0; row < rows; ++row)
        bookmarksShown += pane->table()->item(row)->data(Qt::UserRole).isValid();
    // Bookmarks 2 and 4 from the site section and 3 from the other. Headings and footers carry no
    // data under UserRole and so are not counted.
    EXPECT_EQ(bookmarksShown, 3);
}

// What a heading or footer row shows: its label's text or its button's title.
QString fixedRowText(QListWidget& table, int row)
{
    QWidget* view = table.itemWidget(table.item(row));
    if (!view)
        return QStringLiteral("<no view>");
    // The button is looked for first and its title put in brackets, so that a retry footer can't
    // be mistaken for a label with the same words.
    if (auto* button = view->findChild<QPushButton*>())
        return QStringLiteral("[") + button->text() + QStringLiteral("]");
    auto* label = view->findChild<QLabel*>();
    // A label with no text gives an empty string, which differs from "<empty>", a row widget that
    // has no label at all.
    return label ? label->text() : QStringLiteral("<empty>");
}

TEST_F(RelatedBookmarksTest, HeadingsPagesAndFootersHaveTheirOwnRows)
{
    pane->show(QStringLiteral("saved-1"));
    QListWidget& table = *pane->table();
    // Reads the table anew on each call, so the same lambda describes the rows before and after
    // the replies.
    const auto texts = [&table] {
        std::vector<QString> result;
        for (int row = 0; row < table.count(); ++row)
            result.push_back(table.item(row)->data(Qt::UserRole).isValid() ? QStringLiteral("page") : fixedRowText(table, row));
        return result;
    };
    EXPECT_EQ(texts(), (std::vector<QString> { QStringLiteral("More from this site"), QStringLiteral("Loading bookmarks…"),
                           QStringLiteral("Your bookmarks"), QStringLiteral("Loading bookmarks…") }));

    // The site section ends here and keeps a footer with an empty text; the failure that follows
    // falls to the second section.
    answerPage(relatedBookmarksPath, std::vector<Bookmark> { bookmark(2) }, 0);
    fail(relatedBookmarksPath);
    EXPECT_EQ(texts(), (std::vector<QString> { QStringLiteral("More from this site"), QStringLiteral("page"), QString(),
                           QStringLiteral("Your bookmarks"), QStringLiteral("[Couldn’t load bookmarks. Try again]") }));

    struct Row {
        int index;
        int height;
        bool selectable;
    };
    // With one saved page listed, the rows are heading 0, page 1, footer 2, heading 3 and footer
    // 4. Only the page can be selected.
    for (const Row& row : { Row { 0, 24, false }, Row { 1, 156, true }, Row { 2, 42, false }, Row { 4, 42, false } }) {
        QListWidgetItem* item = table.item(row.index);
        EXPECT_EQ(table.visualItemRect(item).height(), row.height) << row.index;
        EXPECT_EQ(item->flags().testFlag(Qt::ItemIsSelectable), row.selectable) << row.index;
        const QWidget* view = table.itemWidget(item);
        // The inset is checked only for rows that have a widget with a child in it; the others are
        // passed over.
        if (const QWidget* shown = view ? view->findChild<QWidget*>() : nullptr) {
            EXPECT_EQ(shown->x(), 18) << "inset from the leading edge";
        }
    }

    std::vector<QString> opened;
    pane->onOpen = [&opened](const Bookmark& bookmark) { opened.push_back(bookmark.slug); };
    // One click each on a heading, a saved page and a footer; the handler must run for the middle
    // one alone.
    for (int row : { 0, 1, 2 }) {
        const QRect area = table.visualItemRect(table.item(row));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, area.center());
    }
    EXPECT_EQ(opened, (std::vector<QString> { QStringLiteral("saved-2") })) << "only a saved page opens";
}

// A section whose page failed offers its retry in its footer; the click asks for that page
// again and the section pages on.
TEST_F(RelatedBookmarksTest, AFailedSectionIsRetriedThroughItsFootersButton)
{
    pane->show(QStringLiteral("saved-1"));
    QListWidget& table = *pane->table();
    answerPage(relatedBookmarksPath, std::vector<Bookmark> { bookmark(2) }, 0);
    fail(relatedBookmarksPath);
    ASSERT_TRUE(pane->section(1).error());
    // The last row is the footer of the second section. Its button is looked up afresh each time,
    // because the footer's content changes with the state of the section.
    const auto footerButton = [&table]() -> QPushButton* {
        QWidget* view = table.itemWidget(table.item(table.count() - 1));
        return view ? view->findChild<QPushButton*>() : nullptr;
    };
    QPushButton* retry = footerButton();
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(retry->isVisible());
    EXPECT_TRUE(paintsSomething(*pane, *retry));
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(fixedRowText(table, table.count() - 1), QStringLiteral("Loading bookmarks…"));
    // Cursor 9 with the footer in view makes the section ask for its next page unprompted, and the
    // reply after this one answers that request.
    answerPage(relatedBookmarksPath, std::vector<Bookmark> { bookmark(3) }, 9);
    answerPage(relatedBookmarksPath, std::vector<Bookmark> { bookmark(4) }, 0);
    const std::vector<QString> sent = queries(relatedBookmarksPath);
    // Four requests: the first page of each section, the retry, and the page after it. The count
    // is asserted because the lines below index into the list.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2], QStringLiteral("limit=20&related_to=saved-1&section=more")) << "the failed first page again";
    EXPECT_EQ(sent[3], QStringLiteral("before=9&limit=20&related_to=saved-1&section=more")) << "and on";
    EXPECT_EQ(pane->section(1).items().size(), 2u);
    EXPECT_EQ(footerButton(), nullptr);
}

} // namespace
