/*
 * Runs HighlightsViewController in its two modes against real widgets. The library mode follows
 * the sidebar selection, requests pages over the fake transport and shows them as cards; the
 * article mode asks its owner through a callback and shows what it is handed as table rows. A
 * library test first selects a scope, which starts a load, and then answers the request it caused,
 * so the order of selections and answers decides what the screen holds. Several tests also check
 * how requests are counted, since an unwanted one shows up nowhere else.
 */
#include "UI/Collections/CollectionsFixture.h"

#include "UI/Collections/ArticleHighlightCell.h"
#include "UI/Collections/ArticleHighlightRow.h"
#include "UI/Collections/ArticleHighlightsTableView.h"
#include "UI/Collections/CollectionEmptyView.h"
#include "UI/Collections/CollectionScrollArea.h"
#include "UI/Collections/CollectionStatusBar.h"
#include "UI/Collections/HighlightCollectionCard.h"
#include "UI/Collections/HighlightDetailsButton.h"
#include "UI/Collections/HighlightPassageButton.h"
#include "UI/Collections/HighlightsCollectionDocument.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Foundation/LoadingSkeletonView.h"
#include "UI/Foundation/ProgressSpinner.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

namespace {

using namespace collections_testing;
using state_testing::settle;

const QString highlightsPath = QStringLiteral("/highlights");

class HighlightsLibraryTest : public CollectionsTest {
protected:
    // No highlights scope is selected yet, so the controller starts without a scope, and a test
    // must select one before it has a request to answer.
    void SetUp() override
    {
        // False picks the library mode; ArticleHighlightsTest passes true for the list of one
        // article.
        library = std::make_unique<HighlightsViewController>(false, state.get());
        library->resize(800, 600);
        library->show();
        settle();
    }
    void TearDown() override
    {
        // Pending requests are cancelled and the event loop is settled while the controller still
        // exists, so their endings are delivered before it is destroyed.
        transport->cancelPending();
        settle();
        library.reset();
    }

    void showAll() { state->setSelection(SidebarSelection::highlights(std::nullopt)); }

    std::unique_ptr<HighlightsViewController> library;
};

TEST_F(HighlightsLibraryTest, FollowsTheSidebarAndAsksForOneSourceByItsSlug)
{
    EXPECT_FALSE(library->scope());
    showAll();
    // The scope is "library:" followed by the source slug. All sources leave the slug out, which
    // differs from having no scope at all, as when the sidebar shows something else.
    EXPECT_EQ(library->scope(), QStringLiteral("library:"));
    answerPage(highlightsPath, highlights({ 1 }), 0);
    EXPECT_EQ(queries(highlightsPath).back(), QString());

    state->setSelection(SidebarSelection::highlights(QStringLiteral("a b/c")));
    EXPECT_EQ(library->scope(), QStringLiteral("library:a b/c"));
    EXPECT_TRUE(library->highlights().empty()) << "a new scope starts over";
    answerPage(highlightsPath, highlights({ 2 }), 0);
    // The slug must be percent-encoded in the query: the space of "a b/c" becomes %20 and the
    // slash %2F. The scope above keeps it raw.
    EXPECT_EQ(queries(highlightsPath).back(), QStringLiteral("feed_slug=a%20b%2Fc"));

    // Counted before leaving, so that the last check compares against the requests both scopes
    // really made.
    const size_t asked = transport->sentTo(highlightsPath).size();
    state->setSelection(SidebarSelection::channel(3));
    settle();
    EXPECT_FALSE(library->scope());
    EXPECT_TRUE(library->highlights().empty());
    EXPECT_TRUE(library->cards().empty());
    EXPECT_EQ(transport->sentTo(highlightsPath).size(), asked) << "leaving the library asks for nothing";
}

TEST_F(HighlightsLibraryTest, PagesAppendNewIdsAndARunAcrossPagesStaysOneCard)
{
    showAll();
    EXPECT_TRUE(library->skeleton()->isVisible()) << "the first page loads under the skeleton";
    answerPage(highlightsPath, highlights({ 1, 2 }), 5);
    EXPECT_FALSE(library->skeleton()->isVisible());
    ASSERT_FALSE(library->moreButton()->isHidden());

    // The first page named 5 as its next cursor, so this click must ask for before=5.
    library->moreButton()->click();
    EXPECT_FALSE(library->moreButton()->isEnabled()) << "disabled while the page loads";
    // Id 2 comes a second time and must be dropped. Id 4 belongs to article 11, so it ends the run
    // of article 10: ids 1, 2 and 3 share the first card and 4 gets its own.
    std::vector<Highlight> second = highlights({ 2, 3 });
    second.push_back(highlight(4, 11));
    answerPage(highlightsPath, second, 0);

    EXPECT_EQ(queries(highlightsPath).back(), QStringLiteral("before=5"));
    EXPECT_EQ(idsOf(library->highlights()), (std::vector<qint64> { 1, 2, 3, 4 }));
    ASSERT_EQ(library->cards().size(), 2u);
    EXPECT_EQ(library->cards()[0]->highlights().size(), 3u) << "article 10's run spans both pages";
    EXPECT_TRUE(library->moreButton()->isHidden());
    EXPECT_EQ(library->scrollArea()->document()->rules().size(), 2u) << "one rule closes every card";
}

// A service that keeps naming a cursor must not keep the list asking for ever.
TEST_F(HighlightsLibraryTest, PagingStopsOnARepeatedCursorOrAPageThatAddsNothing)
{
    // Each case loads ids 1 and 2 with next cursor 5, then answers the request for before=5 with
    // secondPage and secondCursor.
    struct Case {
        const char* name;
        std::vector<Highlight> secondPage;
        qint64 secondCursor;
    };
    const std::vector<Case> cases {
        { "the cursor already asked for", highlights({ 3 }), 5 },
        { "nothing new on the page", highlights({ 1, 2 }), 9 },
        { "an empty page", {}, 9 },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        showAll();
        answerPage(highlightsPath, highlights({ 1, 2 }), 5);
        library->pages().loadMore();
        answerPage(highlightsPath, each.secondPage, each.secondCursor);
        // Cursor 0 means there is no further page. In the first case the page does bring a new id,
        // 3, but its cursor 5 is the one just asked for, so following it would request the same
        // page again.
        EXPECT_EQ(library->pages().cursor(), 0);
        EXPECT_TRUE(library->moreButton()->isHidden());
        const size_t asked = transport->sentTo(highlightsPath).size();
        // Calling loadMore directly goes past the hidden button, which shows that the collection
        // itself refuses.
        library->pages().loadMore();
        EXPECT_EQ(transport->sentTo(highlightsPath).size(), asked);
        // Leaving the highlights drops the scope and its rows, so the next showAll is a real
        // change of selection and loads a first page again.
        state->setSelection(SidebarSelection::frontPage());
        settle();
    }
}

TEST_F(HighlightsLibraryTest, AnAnswerToASupersededLoadChangesNothing)
{
    showAll();
    // The first request must be on its way before the notification, or there would be no older
    // load to supersede.
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(highlightsPath) == 1; }));
    NotificationCenter::shared().post(NotificationName::highlightsChanged);
    settle();
    // The superseded request stays open beside the new one, so the test can still answer it. The
    // first answer below goes to the older request and is ignored; the second goes to the reload
    // and is shown.
    ASSERT_EQ(transport->openCount(highlightsPath), 2u);
    answerPage(highlightsPath, highlights({ 1 }), 7);
    EXPECT_TRUE(library->highlights().empty());
    EXPECT_TRUE(library->pages().isLoading());
    answerPage(highlightsPath, highlights({ 2 }), 0);
    EXPECT_EQ(idsOf(library->highlights()), std::vector<qint64> { 2 });
}

TEST_F(HighlightsLibraryTest, AFailureShowsTheErrorAtTheTopWithRetryAndKeepsTheCardsAlreadyLoaded)
{
    showAll();
    answerPage(highlightsPath, highlights({ 1 }), 4);
    ASSERT_TRUE(library->moreButton()->isVisible());
    QTest::mouseClick(library->moreButton(), Qt::LeftButton);
    // The disabled button shows that the next page is loading, so the failure that follows hits
    // that page and not the first one.
    EXPECT_FALSE(library->moreButton()->isEnabled());
    fail(highlightsPath);
    EXPECT_EQ(library->cards().size(), 1u);
    CollectionStatusBar* status = library->statusBar();
    ASSERT_TRUE(status->isVisible());
    EXPECT_FALSE(status->text().isEmpty());
    EXPECT_TRUE(paintsSomething(*library, *status->label()));
    EXPECT_TRUE(library->moreButton()->isEnabled());
    // The status bar must end no lower than where the scroll area begins, so it takes room of its
    // own instead of covering cards.
    EXPECT_LE(status->geometry().bottom(), library->scrollArea()->geometry().top()) << "above the cards";
    ASSERT_TRUE(status->retryButton()->isVisible());
    QTest::mouseClick(status->retryButton(), Qt::LeftButton);
    EXPECT_FALSE(status->isVisible());
    answerPage(highlightsPath, highlights({ 2 }), 0);
    // The retry repeats the cursor of the failed page, 4. Starting over with a first page would
    // send an empty query and replace the card already shown.
    EXPECT_EQ(queries(highlightsPath).back(), QStringLiteral("before=4")) << "the page that failed";
    EXPECT_EQ(idsOf(library->highlights()), (std::vector<qint64> { 1, 2 }));
}

TEST_F(HighlightsLibraryTest, AFirstPageThatFailsOffersRetryInPlaceOfTheSkeleton)
{
    showAll();
    EXPECT_TRUE(library->skeleton()->isVisible());
    fail(highlightsPath, 503);
    EXPECT_FALSE(library->skeleton()->isVisible());
    ASSERT_TRUE(library->statusBar()->isVisible());
    // Mapped into the controller, the label sits exactly one top margin down, which is only so
    // when the bar itself starts at the controller's upper edge.
    EXPECT_EQ(library->statusBar()->label()->mapTo(library.get(), QPoint()).y(), library->statusBar()->contentsMargins().top())
        << "at the top of the screen";
    QTest::mouseClick(library->statusBar()->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(library->skeleton()->isVisible());
    answerPage(highlightsPath, highlights({ 1 }), 0);
    EXPECT_EQ(library->cards().size(), 1u);
    EXPECT_FALSE(library->statusBar()->isVisible());
}

TEST_F(HighlightsLibraryTest, AnEmptyLibraryWelcomesAndAnEmptySourceSaysSo)
{
    showAll();
    answerPage(highlightsPath, std::vector<Highlight> {}, 0);
    ASSERT_TRUE(library->emptyState()->isVisible());
    EXPECT_EQ(library->emptyState()->filtered(), false);
    EXPECT_TRUE(library->emptyState()->actionButton()->isHidden()) << "the highlights welcome has no button";
    // An empty document still has to fill the viewport, so the welcome has the full height of the
    // screen to be placed in.
    EXPECT_GE(library->scrollArea()->document()->height(), library->scrollArea()->viewport()->height());

    // The same empty answer under a source slug counts as filtered, which brings another title and
    // a button leading back to all highlights.
    state->setSelection(SidebarSelection::highlights(QStringLiteral("feed-1")));
    answerPage(highlightsPath, std::vector<Highlight> {}, 0);
    EXPECT_EQ(library->emptyState()->filtered(), true);
    EXPECT_EQ(library->emptyState()->title().text(), QStringLiteral("No highlights from this source"));
    library->emptyState()->actionButton()->click();
    // The button goes through the shared sidebar selection, so the sidebar and the list cannot end
    // up in different scopes.
    EXPECT_EQ(state->selection(), SidebarSelection::highlights(std::nullopt)) << "“View all highlights”";
}

TEST_F(HighlightsLibraryTest, SignedOutRequestsNothing)
{
    // Set before the scope is chosen, because choosing it is what would start the load.
    signedIn = false;
    showAll();
    settle();
    EXPECT_EQ(transport->sentTo(highlightsPath).size(), 0u);
    EXPECT_FALSE(library->skeleton()->isVisible());
}

TEST_F(HighlightsLibraryTest, CardsAreLaidOutAsScrollingBringsThemNearAndWhatShowsStaysPut)
{
    showAll();
    std::vector<Highlight> page;
    // The id doubles as the article number, so no two highlights share a run and 40 highlights
    // make 40 cards. Two in three carry a note, which gives the cards differing heights, so a
    // wrong position cannot pass by chance.
    for (qint64 id = 1; id <= 40; ++id)
        page.push_back(highlight(id, id, id % 3 ? QStringLiteral("A note that takes a line or two of the card") : QString()));
    answerPage(highlightsPath, page, 0);
    const auto& cards = library->cards();
    ASSERT_EQ(cards.size(), 40u);
    // QRect::bottom() is the last row inside the rectangle, so a card that touches the one above
    // starts at bottom() + 1.
    const auto noGaps = [&cards] {
        for (size_t index = 1; index < cards.size(); ++index) {
            if (cards[index]->y() != cards[index - 1]->geometry().bottom() + 1)
                return false;
        }
        return true;
    };

    // A new width lays out what shows at once and the rest on later turns.
    library->resize(700, 600);
    // Read after the resize, since isArranged asks about one specific width and the earlier layout
    // was for a wider viewport.
    const qreal width = library->scrollArea()->viewport()->width();
    EXPECT_TRUE(cards.front()->isArranged(width));
    EXPECT_FALSE(cards.back()->isArranged(width)) << "a card far below the screen waits for a later turn";
    EXPECT_TRUE(noGaps());

    QScrollBar* bar = library->scrollArea()->verticalScrollBar();
    const int target = bar->maximum() / 2;
    // The card found is the first one reaching down to the scroll target, so it is the one at the
    // top edge once the bar moves there.
    const auto shown = std::find_if(cards.begin(), cards.end(),
        [target](const HighlightCollectionCard* card) { return card->geometry().bottom() >= target; });
    ASSERT_NE(shown, cards.end());
    // Without this the check after scrolling would prove nothing, as the card could have been laid
    // out already on an earlier turn.
    ASSERT_FALSE((*shown)->isArranged(width));
    // The distance from the card's top to the top edge of the view. Laying out cards above may
    // change their heights and so this card's y; the scroll value must then shift by the same
    // amount to keep the distance.
    const int offset = target - (*shown)->y();
    bar->setValue(target);
    EXPECT_TRUE((*shown)->isArranged(width)) << "scrolling there lays it out";
    EXPECT_EQ(bar->value() - (*shown)->y(), offset) << "cards laid out above it do not move what shows";

    // No more scrolling happens here: the remaining cards are reached by later turns of the event
    // loop alone.
    EXPECT_TRUE(testing_support::waitUntil([&] { return cards.back()->isArranged(width); }));
    settle();
    bar->setValue(bar->maximum());
    EXPECT_TRUE(noGaps());
    // Once each card has its real height, the document must end exactly where the last card does,
    // with no leftover from earlier heights.
    EXPECT_EQ(library->scrollArea()->document()->height(), cards.back()->geometry().bottom() + 1);
}

TEST_F(HighlightsLibraryTest, AnAppendedPageLeavesTheCardsAlreadyPlacedWhereTheyAre)
{
    showAll();
    const auto page = [](qint64 first, qint64 last) {
        std::vector<Highlight> result;
        for (qint64 id = first; id <= last; ++id)
            result.push_back(highlight(id, id, id % 2 ? QStringLiteral("A note under the quote") : QString()));
        return result;
    };
    answerPage(highlightsPath, page(1, 20), 5);
    // A reference, so it shows the appended cards as well; the copy in `placed` below keeps the
    // first twenty for comparison.
    const auto& cards = library->cards();
    ASSERT_EQ(cards.size(), 20u);
    const qreal width = library->scrollArea()->viewport()->width();
    const auto allArranged = [&cards, width] {
        return std::all_of(cards.begin(), cards.end(),
            [width](const HighlightCollectionCard* card) { return card->isArranged(width); });
    };
    // The frames are recorded only after layout has finished, otherwise a pending turn could move
    // the cards and look like a fault of the append.
    ASSERT_TRUE(testing_support::waitUntil(allArranged));
    QScrollBar* bar = library->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int shown = bar->value();
    const std::vector<HighlightCollectionCard*> placed = cards;
    std::vector<QRect> frames;
    for (const HighlightCollectionCard* card : placed)
        frames.push_back(card->geometry());

    library->pages().loadMore();
    answerPage(highlightsPath, page(21, 30), 0);
    ASSERT_EQ(cards.size(), 30u);
    ASSERT_TRUE(testing_support::waitUntil(allArranged));
    for (size_t index = 0; index < placed.size(); ++index) {
        // Comparing pointers, not contents, shows that the widgets themselves survive the append.
        EXPECT_EQ(cards[index], placed[index]) << "card " << index << " is kept, not made again";
        EXPECT_EQ(cards[index]->geometry(), frames[index]) << "card " << index;
    }
    EXPECT_EQ(bar->value(), shown) << "what shows stays in place";
    // Starts at the first appended card, index 20, and so also checks the seam between the old
    // page and the new one.
    for (size_t index = placed.size(); index < cards.size(); ++index)
        EXPECT_EQ(cards[index]->y(), cards[index - 1]->geometry().bottom() + 1) << "card " << index << " follows";
    EXPECT_EQ(library->scrollArea()->document()->height(), cards.back()->geometry().bottom() + 1);
}

TEST_F(HighlightsLibraryTest, CardsTakeTheWidthTheScrollBarLeavesOrTheWholeWidthWhenTheyFit)
{
    struct Case {
        const char* name;
        qint64 cards;
        bool scrolls;
    };
    const Case cases[] = {
        { "a few short cards fit the screen", 3, false },
        { "a page of cards outgrows it", 12, true },
    };
    int source = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // A fresh slug for each case makes a new scope, which clears the previous cards and
        // requests a first page.
        state->setSelection(SidebarSelection::highlights(QStringLiteral("source-%1").arg(++source)));
        std::vector<Highlight> page;
        for (qint64 id = 1; id <= each.cards; ++id)
            page.push_back(highlight(id, id));
        answerPage(highlightsPath, page, 0);
        const auto& cards = library->cards();
        ASSERT_EQ(cards.size(), size_t(each.cards));
        const QWidget* viewport = library->scrollArea()->viewport();
        EXPECT_EQ(library->scrollArea()->verticalScrollBar()->isVisible(), each.scrolls);
        // A visible scroll bar takes its width from the viewport, and a hidden one must take none.
        // The document and the cards follow the viewport, not the controller.
        EXPECT_EQ(viewport->width() < library->width(), each.scrolls);
        EXPECT_EQ(library->scrollArea()->document()->width(), viewport->width());
        EXPECT_EQ(cards.front()->width(), viewport->width());
        EXPECT_TRUE(cards.front()->isArranged(viewport->width()));
    }
}

// Sets up the article mode, where the list does not send requests of its own: it calls
// onNeedHighlights, which is only counted here, and waits until the test hands it highlights or a
// failure.
class ArticleHighlightsTest : public CollectionsTest {
protected:
    void SetUp() override
    {
        list = std::make_unique<HighlightsViewController>(true, state.get());
        list->onNeedHighlights = [this] { ++asked; };
        list->show();
        settle();
    }
    // Hands `listed` to the list as the reader does once the list asked for them.
    void answer(const std::vector<Highlight>& listed)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The counter is
        // never reset, so this proves at least one request since SetUp, not one for each answer.
        ASSERT_GT(asked, 0) << "the list asks the reader";
        list->showArticleHighlights(listed);
    }
    void TearDown() override
    {
        transport->cancelPending();
        settle();
        list.reset();
    }
    HighlightPassageButton& passage(int row) const
    {
        return *list->table()->rowAt(row)->cell()->passageButton();
    }
    std::unique_ptr<HighlightsViewController> list;
    int asked = 0;
};

TEST_F(ArticleHighlightsTest, FollowsTheReadersOrderAndCountsInTheTitle)
{
    list->setBookmarkSlug(QStringLiteral("saved-1"));
    EXPECT_EQ(list->scope(), QStringLiteral("bookmark:saved-1"));
    // Handed over out of order on purpose: with no order set, the list sorts them by id.
    answer(highlights({ 9, 3, 7, 5 }));
    EXPECT_TRUE(transport->sentTo(highlightsPath).empty()) << "the reader's request serves the list";
    EXPECT_EQ(idsOf(list->highlights()), (std::vector<qint64> { 3, 5, 7, 9 })) << "by id without an order";
    // Ids named in the order come first, in that order, and the rest follow by id. From 3, 5, 7, 9
    // the order 7, 3 gives 7, 3, 5, 9.
    list->setHighlightOrder({ 7, 3 });
    EXPECT_EQ(idsOf(list->highlights()), (std::vector<qint64> { 7, 3, 5, 9 }));
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("4 Highlights"));
    EXPECT_EQ(passage(0).number().text(), QStringLiteral("01"));
    EXPECT_EQ(passage(0).quote().text(), QStringLiteral("Quote 7"));

    // Id 3 is second in the order 7, 3, 5, 9, hence row 1. Id 42 is not listed, and selecting it
    // must clear the selection instead of leaving the old row marked.
    list->selectHighlight(3);
    EXPECT_EQ(list->table()->currentRow(), 1);
    list->selectHighlight(42);
    EXPECT_TRUE(list->table()->selectedItems().isEmpty());
}

TEST_F(ArticleHighlightsTest, SaysLoadingWithASpinnerUntilTheReaderAnswersAndRetriesAFailure)
{
    list->setBookmarkSlug(QStringLiteral("saved-4"));
    auto* spinner = list->findChild<ProgressSpinner*>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("Loading…"));
    ASSERT_TRUE(spinner->isVisible());
    // isVisible() is true even for a widget laid out with no size, so the size needs its own
    // check.
    EXPECT_GE(spinner->width(), ProgressSpinner::side) << "laid out at its size, not squeezed to nothing";
    EXPECT_GE(spinner->height(), ProgressSpinner::side);

    list->showArticleFailure(QStringLiteral("The server returned HTTP 503."));
    EXPECT_FALSE(spinner->isVisible());
    ASSERT_TRUE(list->statusBar()->isVisible());
    EXPECT_EQ(list->statusBar()->text(), QStringLiteral("The server returned HTTP 503."));
    ASSERT_TRUE(list->statusBar()->retryButton()->isVisible());
    // Setting the slug already asked once, so the retry is measured as a difference.
    const int before = asked;
    QTest::mouseClick(list->statusBar()->retryButton(), Qt::LeftButton);
    EXPECT_EQ(asked, before + 1);
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("Loading…"));
    EXPECT_FALSE(list->statusBar()->isVisible());
    answer(highlights({ 1 }));
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("1 Highlight"));
}

TEST_F(ArticleHighlightsTest, AnArticleWithoutHighlightsShowsTheHint)
{
    list->setBookmarkSlug(QStringLiteral("saved-2"));
    answer({});
    EXPECT_EQ(list->titleLabel()->text(), QStringLiteral("0 Highlights"));
    EXPECT_EQ(list->statusLabel()->text(), QStringLiteral("Select text in the article, then choose Highlight selection."));
}

TEST_F(ArticleHighlightsTest, RowsRevealSelectReportHoverAndAskForDetails)
{
    list->setBookmarkSlug(QStringLiteral("saved-3"));
    answer(highlights({ 4, 6 }));
    ASSERT_EQ(list->table()->count(), 2);
    std::vector<qint64> focused;
    std::vector<qint64> edited;
    std::vector<std::optional<qint64>> hovered;
    // The three callbacks record separately, so the test can tell a reveal from a request for
    // details and from a hover.
    list->onFocus = [&focused](const Highlight& highlight) { focused.push_back(highlight.id); };
    list->onEdit = [&edited](const Highlight& highlight) { edited.push_back(highlight.id); };
    list->onHover = [&hovered](std::optional<qint64> id) { hovered.push_back(id); };
    list->showMessage(QStringLiteral("Passage not found"));

    // Clicking a passage selects its row and reports it through onFocus; row 1 holds id 6.
    passage(1).click();
    EXPECT_EQ(focused, (std::vector<qint64> { 6 }));
    EXPECT_EQ(list->selectedHighlightID, 6);
    EXPECT_TRUE(list->table()->rowAt(1)->isSelected());
    EXPECT_TRUE(passage(1).isHighlightSelected());
    EXPECT_FALSE(list->table()->rowAt(0)->isSelected());
    EXPECT_TRUE(list->statusBar()->isHidden()) << "a reveal clears the line under the list";

    // Selecting from outside moves the mark but must not call onFocus. The check below that
    // `focused` still has one entry covers this call as well as the details button.
    list->selectHighlight(4);
    EXPECT_TRUE(list->table()->rowAt(0)->isSelected());
    EXPECT_FALSE(passage(1).isHighlightSelected());

    list->table()->rowAt(0)->cell()->details()->click();
    EXPECT_EQ(edited, (std::vector<qint64> { 4 }));
    EXPECT_EQ(focused.size(), 1u) << "the details do not reveal";

    ArticleHighlightRow* row = list->table()->rowAt(1);
    // Enter and leave are sent straight to the row, so the result does not depend on where the
    // real pointer is. Entering reports id 6, leaving reports no id.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(row, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_EQ(hovered, (std::vector<std::optional<qint64>> { 6, std::nullopt }));
}

} // namespace
