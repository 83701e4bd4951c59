/*
 * Drives the bookmarks screen against a test transport and a countdown whose time is moved by
 * hand, from listing and paging to opening, reading and removing a bookmark. A test selects a
 * collection in the state, answers the requests this causes, and then checks the screen and what
 * was sent. Opening a bookmark sends a further request for its full record, which has to be
 * answered before the reader can become ready. Tests that read put the reader in a window of its
 * own, and the fixture then takes over deleting it.
 */
#include "UI/Collections/CollectionsFixture.h"

#include "UI/Collections/ArticleHighlightsPopover.h"
#include "UI/Collections/BookmarkCollectionCard.h"
#include "UI/Collections/BookmarkReadTracker.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Collections/CollectionEmptyView.h"
#include "UI/Collections/CollectionScrollArea.h"
#include "UI/Collections/CollectionStatusBar.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Collections/ReadCountdown.h"
#include "UI/Foundation/LoadingSkeletonView.h"
#include "UI/Reader/HighlightNoteController.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderHighlightButton.h"
#include "UI/Reader/XAuthorView.h"
#include "UI/Reader/ReaderViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>

namespace {

using namespace collections_testing;
using state_testing::settle;

const QString bookmarksPath = QStringLiteral("/bookmarks");

// Keeps the ids in the order given. Tests repeat an id across two pages to check that the screen
// merges them.
std::vector<Bookmark> bookmarks(std::initializer_list<qint64> ids)
{
    std::vector<Bookmark> result;
    for (qint64 id : ids)
        result.push_back(bookmark(id));
    return result;
}

// The bookmark as the single-bookmark request answers it: with the saved page's text.
Bookmark fullRecord(qint64 id, const QString& text = QStringLiteral("A saved page with something to read."))
{
    // The text goes into the paragraph unescaped, so callers pass plain words without markup.
    Bookmark full = bookmark(id);
    full.content = QStringLiteral("<p>%1</p>").arg(text);
    return full;
}

// Has to match the slug of bookmark(id), since answerBookmark() builds its path from the slug:
// bookmarkPath(2) is "/bookmarks/saved-2".
QString bookmarkPath(qint64 id)
{
    return QStringLiteral("/bookmarks/saved-%1").arg(id);
}

// What the reader shows in place of a page, once it shows it.
QString readerMessage(ReaderViewController& reader)
{
    for (QLabel* label : reader.findChildren<QLabel*>()) {
        // Only the start is compared, because the rest of the message depends on the failure.
        // isVisibleTo() asks whether the label would show within the reader, even if the reader
        // itself is not on screen.
        if (label->isVisibleTo(&reader) && label->text().startsWith(QStringLiteral("Couldn’t load")))
            return label->text();
    }
    return {};
}

// A countdown whose time the test moves.
class ManualCountdown final : public ReadCountdown {
public:
    // Shared between the test and the countdown, because the countdown is handed over as a
    // unique_ptr and the test needs another way to move its time.
    struct Clock {
        std::chrono::milliseconds now { 0 };
        std::optional<std::chrono::milliseconds> due;
        std::function<void()> done;
        int starts = 0;

        void advance(std::chrono::milliseconds by)
        {
            now += by;
            if (due && now >= *due) {
                // Both fields are cleared before the callback runs, so a callback that starts the
                // countdown again does not have its new time wiped afterwards. A jump far past the
                // due time still calls it once.
                due.reset();
                std::exchange(done, nullptr)();
            }
        }
    };
    explicit ManualCountdown(std::shared_ptr<Clock> clock)
        : m_clock(std::move(clock))
    {
    }
    void start(std::chrono::milliseconds duration, std::function<void()> done) override
    {
        // The due time is absolute: 5000 started at 4900 falls due at 9900. Starting again
        // replaces whatever was still waiting, without calling it.
        m_clock->due = m_clock->now + duration;
        m_clock->done = std::move(done);
        ++m_clock->starts;
    }
    // Drops the waiting callback without running it, and does nothing if none is waiting.
    void stop() override
    {
        m_clock->due.reset();
        m_clock->done = nullptr;
    }

private:
    std::shared_ptr<Clock> m_clock;
};

TEST(BookmarkReadTrackerTest, CountsFiveSecondsWithoutABreakAndOnlyOncePerSlug)
{
    auto clock = std::make_shared<ManualCountdown::Clock>();
    std::vector<QString> read;
    BookmarkReadTracker tracker([&read](const QString& slug) { read.push_back(slug); },
        std::make_unique<ManualCountdown>(clock));
    using std::chrono::milliseconds;
    tracker.update(QStringLiteral("a"));
    clock->advance(milliseconds(4900));
    tracker.update(std::nullopt); // the window lost key status
    tracker.update(QStringLiteral("a"));
    // The second count began at 4900 and is due at 9900, while the time is now 9800. Had the first
    // 4900 been kept, the slug would already be reported.
    clock->advance(milliseconds(4900));
    EXPECT_TRUE(read.empty()) << "the count starts over after a break";
    tracker.update(QStringLiteral("a")); // the same slug keeps its running count
    // Brings the time to exactly 9900. If the update just before had restarted the count, it would
    // be due only at 14800 and nothing would be read yet.
    clock->advance(milliseconds(100));
    EXPECT_EQ(read, std::vector<QString> { QStringLiteral("a") });
    tracker.update(QStringLiteral("a"));
    clock->advance(milliseconds(10000));
    EXPECT_EQ(read.size(), 1u) << "a slug already counted is not counted again";
    // No time passes between the two updates, so the count for "b" is replaced by that for "c"
    // before it can finish.
    tracker.update(QStringLiteral("b"));
    tracker.update(QStringLiteral("c"));
    clock->advance(milliseconds(5000));
    EXPECT_EQ(read.back(), QStringLiteral("c"));
}

// Each test gets a new screen over the state and transport of CollectionsTest. The screen reads
// applicationActive and userID through callbacks, so a test changes the member and the screen sees
// the new value when it next asks.
class BookmarksTest : public CollectionsTest {
protected:
    void SetUp() override
    {
        BookmarksViewController::Environment environment;
        environment.state = state.get();
        environment.applicationIsActive = [this] { return applicationActive; };
        environment.userID = [this] { return userID; };
        // Whatever countdown the screen makes runs on the fixture's one clock, so clock->advance()
        // moves it.
        environment.makeCountdown = [this] { return std::make_unique<ManualCountdown>(clock); };
        screen = std::make_unique<BookmarksViewController>(environment);
        screen->resize(800, 600);
        screen->show();
        screen->activateWindow();
        settle();
    }
    void TearDown() override
    {
        // Open requests are cancelled while the screen still exists, so that none is left to be
        // answered after it has gone.
        transport->cancelPending();
        settle();
        // A reader shown on its own window is no longer the screen's child, and would outlive
        // the state it watches.
        delete shownReader;
        screen.reset();
    }

    // Opens `saved` with its reader on screen in the active window.
    void read(const Bookmark& saved)
    {
        ReaderViewController* reader = showReader();
        // The reader is already on screen by now. Only the record is answered below; requests for
        // highlights stay open, and a test that needs the marks calls answerHighlights()
        // afterwards.
        screen->open(saved, std::nullopt);
        answerBookmark(fullRecord(saved.id));
        // The reader prepares the bookmark's saved text with the reader script before it is ready.
        ASSERT_TRUE(testing_support::waitUntil([reader] { return reader->documentReady(); }, 20000));
        settle();
    }

    // Puts the bookmark reader on screen in a window of its own, the active one.
    ReaderViewController* showReader()
    {
        ReaderViewController* reader = screen->reader();
        // Taking a widget out of its parent also hides it, so it has to be shown again below.
        reader->setParent(nullptr);
        shownReader = reader;
        reader->resize(400, 400);
        reader->show();
        // Sets the active window within Qt directly instead of waiting for the window system to
        // grant it.
        QApplication::setActiveWindow(reader);
        return reader;
    }

    // The saved page's highlight with a note, on the text the reader shows.
    static Highlight notedHighlight()
    {
        // The quote is part of fullRecord()'s default text, "A saved page with something to
        // read.", which is how the reader can find the passage. Change the two together; the tests
        // also look for the id 5.
        Highlight noted = highlight(5, 1, QStringLiteral("A note"));
        noted.bookmarkSlug = QStringLiteral("saved-1");
        noted.quote = QStringLiteral("something to read");
        return noted;
    }

    // Answers every open request for highlights with `listed`.
    void answerHighlights(const std::vector<Highlight>& listed)
    {
        ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(QStringLiteral("/highlights")) > 0; }));
        // The reader and the popover's list may each have asked, so this goes on until none is
        // open. The 0 is the cursor, meaning that no page follows.
        while (transport->openCount(QStringLiteral("/highlights")) > 0)
            transport->answerData(QStringLiteral("/highlights"), pageJSON(listed, 0));
        settle();
    }

    // Answers the oldest request for `full`'s record with it.
    void answerBookmark(const Bookmark& full)
    {
        // Marking as read and removing use this same path with PATCH and DELETE, so call this only
        // while the fetch is the request that is open.
        const QString path = QStringLiteral("/bookmarks/") + full.slug;
        ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(path) > 0; })) << path.toStdString();
        transport->answerData(path, serviceRecord(full));
        settle();
    }

    bool applicationActive = true;
    std::optional<QString> userID = QStringLiteral("user-1");
    std::shared_ptr<ManualCountdown::Clock> clock = std::make_shared<ManualCountdown::Clock>();
    std::unique_ptr<BookmarksViewController> screen;
    // A QPointer turns null if the reader is deleted elsewhere, and stays null in tests that did
    // not show one; deleting null in TearDown() does nothing.
    QPointer<ReaderViewController> shownReader;

    // Asks to remove `saved` and answers the confirmation with the button of `role`.
    void confirmRemoval(const Bookmark& saved, QMessageBox::ButtonRole role)
    {
        // The question must not block here, because its button is clicked only once remove() has
        // returned.
        screen->remove(saved);
        answerRemoval(role);
    }

    // Answers the confirmation of a removal with the button of `role`.
    void answerRemoval(QMessageBox::ButtonRole role)
    {
        QMessageBox* confirm = nullptr;
        ASSERT_TRUE(testing_support::waitUntil([&] {
            // The box belongs to the window the reader is in: the screen's as long as the reader
            // is its child, the reader's own after showReader(). A box answered earlier may still
            // exist hidden, so only a visible one counts.
            for (QMessageBox* box : screen->reader()->window()->findChildren<QMessageBox*>())
                if (box->isVisible() && box->text() == QStringLiteral("Remove this bookmark?"))
                    confirm = box;
            return confirm != nullptr;
        }));
        EXPECT_EQ(confirm->informativeText(), QStringLiteral("The saved article will be removed from your account."));
        for (QAbstractButton* button : confirm->buttons()) {
            // Chosen by role, so neither the label nor the platform's button order matters.
            if (confirm->buttonRole(button) == role) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button of that role";
    }
};

TEST_F(BookmarksTest, PagesAllBookmarksOrOneSiteWithoutRepeats)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1, 2 }), 8);
    ASSERT_EQ(screen->cards().size(), 2u) << screen->statusLabel()->text().toStdString();
    screen->moreButton()->click();
    // The second page repeats bookmark 2, and { 1, 2 } with { 2, 3 } must come out as 1, 2, 3. The
    // cursor 0 says there is no further page, which hides the button.
    answerPage(bookmarksPath, bookmarks({ 2, 3 }), 0);
    EXPECT_EQ(idsOf(screen->items()), (std::vector<qint64> { 1, 2, 3 }));
    EXPECT_EQ(queries(bookmarksPath), (std::vector<QString> { QString(), QStringLiteral("before=8") }));
    EXPECT_TRUE(screen->moreButton()->isHidden());

    state->setSelection(SidebarSelection::bookmarkSite(QStringLiteral("news.example")));
    // The old list goes with the change of selection, before the site's own page has arrived.
    EXPECT_TRUE(screen->items().empty());
    answerPage(bookmarksPath, bookmarks({ 4 }), 0);
    EXPECT_EQ(queries(bookmarksPath).back(), QStringLiteral("site=news.example"));
    EXPECT_EQ(idsOf(screen->items()), std::vector<qint64> { 4 });
}

TEST_F(BookmarksTest, PagingStopsOnARepeatedCursorOrAPageThatAddsNothing)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1, 2 }), 8);
    screen->pages().loadMore();
    // The request asked for what comes before 8 and the answer names 8 again. Following it would
    // fetch the same page without end, so the cursor falls to 0.
    answerPage(bookmarksPath, bookmarks({ 3 }), 8);
    EXPECT_EQ(screen->pages().cursor(), 0) << "the cursor just asked for";
    // The notification makes the screen load from the first page again, which gives the second
    // case a fresh cursor of 6.
    NotificationCenter::shared().post(NotificationName::bookmarksChanged);
    answerPage(bookmarksPath, bookmarks({ 1 }), 6);
    screen->pages().loadMore();
    // The cursor 7 is new, but the page holds only the bookmark already listed, and that alone has
    // to end the paging.
    answerPage(bookmarksPath, bookmarks({ 1 }), 7);
    EXPECT_EQ(screen->pages().cursor(), 0) << "a page with nothing new";
    EXPECT_TRUE(screen->moreButton()->isHidden());
}

TEST_F(BookmarksTest, LoadMoreAndRetryClickedAskForTheNextAndTheFailedPageAndTheFailureShowsAtTheTop)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1 }), 5);
    ASSERT_TRUE(screen->moreButton()->isVisible());
    QTest::mouseClick(screen->moreButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->moreButton()->isEnabled()) << "while the page loads";
    // Only the second page fails, so the first card stays and neither the skeleton nor the empty
    // view may take its place.
    fail(bookmarksPath);
    ASSERT_TRUE(screen->retryButton()->isVisible());
    EXPECT_TRUE(paintsSomething(*screen, *screen->statusLabel())) << "the failure is painted";
    EXPECT_LE(screen->statusBar()->geometry().bottom(), screen->scrollArea()->geometry().top()) << "above the cards";
    EXPECT_EQ(screen->cards().size(), 1u);
    EXPECT_FALSE(screen->skeleton()->isVisible());
    EXPECT_FALSE(screen->emptyState()->isVisible());
    EXPECT_TRUE(screen->moreButton()->isEnabled()) << "the next page may still be asked for";
    QTest::mouseClick(screen->retryButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->statusBar()->isVisible());
    answerPage(bookmarksPath, bookmarks({ 2 }), 0);
    // The retry repeats the page that failed and does not start over: first no cursor, then
    // before=5 twice.
    EXPECT_EQ(queries(bookmarksPath), (std::vector<QString> { QString(), QStringLiteral("before=5"), QStringLiteral("before=5") }));
    EXPECT_EQ(idsOf(screen->items()), (std::vector<qint64> { 1, 2 }));
    EXPECT_TRUE(screen->moreButton()->isHidden());
}

TEST_F(BookmarksTest, EmptyCollectionsWelcomeOrNameTheSite)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, std::vector<Bookmark> {}, 0);
    EXPECT_TRUE(screen->emptyState()->isVisible());
    EXPECT_EQ(screen->emptyState()->filtered(), false);
    state->setSelection(SidebarSelection::bookmarkSite(QStringLiteral("site")));
    answerPage(bookmarksPath, std::vector<Bookmark> {}, 0);
    EXPECT_EQ(screen->emptyState()->filtered(), true);
    // In an empty site the view's button leads back to all bookmarks, so it changes the selection
    // in the shared state.
    screen->emptyState()->actionButton()->click();
    EXPECT_EQ(state->selection(), SidebarSelection::bookmarks());
}

TEST_F(BookmarksTest, AnAnswerAfterTheSelectionMovedOnChangesNothing)
{
    state->setSelection(SidebarSelection::bookmarks());
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(bookmarksPath) == 1; }));
    state->setSelection(SidebarSelection::bookmarkSite(QStringLiteral("other")));
    settle();
    // Both requests have the same path, and this answer goes to the older one, made for all
    // bookmarks. The site is selected by now, so its items must be ignored; the next answer is the
    // one for the site.
    answerPage(bookmarksPath, bookmarks({ 1 }), 0);
    EXPECT_TRUE(screen->items().empty());
    answerPage(bookmarksPath, bookmarks({ 2 }), 0);
    EXPECT_EQ(idsOf(screen->items()), std::vector<qint64> { 2 });
}

TEST_F(BookmarksTest, ReadingOpensTheBookmarksHighlightsAndMarksItReadAfterFiveSeconds)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1 }), 0);
    read(screen->items().front());
    EXPECT_EQ(screen->highlightsViewController()->bookmarkSlug(), QStringLiteral("saved-1"));
    ASSERT_TRUE(screen->readTracker().isCounting());
    // Reaching the due time exactly is enough, as the clock compares with >=.
    clock->advance(std::chrono::milliseconds(5000));
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(QStringLiteral("/bookmarks/saved-1")) > 0; }));
    // The record was fetched from the same path, so the last request sent there is the one to look
    // at. An answer of "null" is enough for success; the screen sets the flag on its own copy.
    EXPECT_EQ(transport->sentTo(QStringLiteral("/bookmarks/saved-1")).back().method, "PATCH");
    transport->answerData(QStringLiteral("/bookmarks/saved-1"), "null");
    settle();
    EXPECT_TRUE(screen->items().front().isRead.value_or(false));
    EXPECT_TRUE(screen->cards().front()->isRead());
    EXPECT_FALSE(screen->readTracker().isCounting()) << "a read bookmark is not counted again";
}

TEST_F(BookmarksTest, EveryInterruptionStopsTheCount)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1 }), 0);
    read(screen->items().front());
    ASSERT_TRUE(screen->readTracker().isCounting());

    applicationActive = false;
    // Changing the flag alone notifies nobody, so the screen is told to look again.
    screen->updateReadTracking();
    EXPECT_FALSE(screen->readTracker().isCounting()) << "the application went to the background";
    applicationActive = true;
    screen->updateReadTracking();
    EXPECT_TRUE(screen->readTracker().isCounting());

    // No updateReadTracking() here: the screen has to notice by itself that its reader was hidden.
    screen->reader()->hide();
    EXPECT_FALSE(screen->readTracker().isCounting()) << "the reader was hidden";
    screen->reader()->show();
    QApplication::setActiveWindow(screen->reader());
    screen->updateReadTracking();
    EXPECT_TRUE(screen->readTracker().isCounting());

    // Bookmark 2 is not in the list, which open() does not require. The count is expected under
    // the new slug once that page is ready.
    screen->open(bookmark(2), std::nullopt);
    answerBookmark(fullRecord(2, QStringLiteral("Another saved page.")));
    ASSERT_TRUE(testing_support::waitUntil([this] { return screen->reader()->documentReady(); }, 20000));
    EXPECT_EQ(screen->readTracker().current(), QStringLiteral("saved-2")) << "switching bookmarks restarts the count";
    screen->back();
    EXPECT_FALSE(screen->readTracker().current());
}

TEST_F(BookmarksTest, AReadAnswerForAnotherUserChangesNothing)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1 }), 0);
    read(screen->items().front());
    clock->advance(std::chrono::milliseconds(5000));
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(QStringLiteral("/bookmarks/saved-1")) > 0; }));
    // The user changes after the request was sent and before its answer comes. The success belongs
    // to the first account, so it must not mark the bookmark in the list now shown.
    userID = QStringLiteral("user-2");
    transport->answerData(QStringLiteral("/bookmarks/saved-1"), "null");
    settle();
    EXPECT_FALSE(screen->items().front().isRead.value_or(false));
}

TEST_F(BookmarksTest, AFailedRemovalSaysWhyAndKeepsTheBookmarkOpen)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1 }), 0);
    read(screen->items().front());
    confirmRemoval(screen->items().front(), QMessageBox::DestructiveRole);
    // Fails the DELETE that the confirmation has just sent. The screen must not have taken the
    // bookmark away in advance, so both the open reader and the card are still there.
    fail(QStringLiteral("/bookmarks/saved-1"));
    EXPECT_EQ(transport->sentTo(QStringLiteral("/bookmarks/saved-1")).back().method, "DELETE");
    ASSERT_TRUE(testing_support::waitUntil([&] {
        for (QMessageBox* box : screen->reader()->window()->findChildren<QMessageBox*>())
            if (box->text() == QStringLiteral("Couldn’t remove bookmark") && box->isVisible())
                return true;
        return false;
    }));
    EXPECT_TRUE(screen->selected());
    EXPECT_EQ(screen->cards().size(), 1u);
}

TEST_F(BookmarksTest, ARemovalConfirmedByTheServiceTakesTheCardAwayAtOnce)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1, 2 }), 0);
    read(screen->items().front());
    confirmRemoval(screen->items().front(), QMessageBox::RejectRole);
    settle();
    // The last request to this path is still the one that fetched the record, so its method shows
    // whether the refused removal sent anything.
    EXPECT_TRUE(transport->sentTo(QStringLiteral("/bookmarks/saved-1")).back().method != "DELETE")
        << "cancelling sends nothing";

    confirmRemoval(screen->items().front(), QMessageBox::DestructiveRole);
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(QStringLiteral("/bookmarks/saved-1")) > 0; }));
    transport->answerData(QStringLiteral("/bookmarks/saved-1"), "null");
    settle();
    EXPECT_FALSE(screen->selected()) << "the bookmark being read is left";
    // The reload of the list is still unanswered here, so the card can only have gone because the
    // screen dropped it itself.
    EXPECT_EQ(idsOf(screen->items()), std::vector<qint64> { 2 }) << "before the list is fetched again";
    ASSERT_EQ(screen->cards().size(), 1u);
    EXPECT_EQ(screen->cards().front()->bookmark().id, 2);
    // The reload fails on purpose: the removal must hold without the service's new list.
    fail(bookmarksPath);
    EXPECT_EQ(idsOf(screen->items()), std::vector<qint64> { 2 }) << "a failed reload does not bring it back";
}

// The Delete key on a card asks to remove that card's bookmark, and only a yes removes it.
TEST_F(BookmarksTest, TheDeleteKeyOnACardAsksToRemoveItsBookmark)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1, 2 }), 0);
    ASSERT_EQ(screen->cards().size(), 2u);
    BookmarkCollectionCard* card = screen->cards().back();
    // The same card is asked about twice, first refused and then confirmed, so exactly one DELETE
    // may be sent in total.
    for (const QMessageBox::ButtonRole role : { QMessageBox::RejectRole, QMessageBox::DestructiveRole }) {
        SCOPED_TRACE(int(role));
        // The question before has gone: the keys are the screen's again.
        screen->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        card->setFocus(Qt::TabFocusReason);
        // The key goes to whatever has the focus, so this makes sure it is the card; a window that
        // is not active would have no focus widget.
        ASSERT_EQ(QApplication::focusWidget(), card);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        answerRemoval(role);
        settle();
    }
    const auto sent = transport->sentTo(QStringLiteral("/bookmarks/saved-2"));
    ASSERT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& each) { return each.method == "DELETE"; }), 1)
        << "one removal, after the yes";
    EXPECT_TRUE(transport->sentTo(QStringLiteral("/bookmarks/saved-1")).empty()) << "the other card's stays";
    transport->answerData(QStringLiteral("/bookmarks/saved-2"), "null");
    settle();
    EXPECT_EQ(idsOf(screen->items()), std::vector<qint64> { 1 });
}

TEST_F(BookmarksTest, OpeningFetchesTheWholeBookmarkAndOnlyTheLastOpenedShows)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1, 2 }), 0);
    ReaderViewController* reader = showReader();
    // The person clicks card A, then card B before A's record came.
    QTest::mouseClick(screen->cards()[0], Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(bookmarkPath(1)) == 1; }));
    EXPECT_EQ(transport->sentTo(bookmarkPath(1)).back().method, "GET");
    QTest::mouseClick(screen->cards()[1], Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(bookmarkPath(2)) == 1; }));
    // The answers come in reverse order. B's record arrives first and is shown, and A's, arriving
    // later, must not replace it.
    answerBookmark(fullRecord(2, QStringLiteral("Page B")));
    answerBookmark(fullRecord(1, QStringLiteral("Page A")));
    ASSERT_TRUE(testing_support::waitUntil([reader] { return reader->documentReady(); }, 20000));
    settle();
    ASSERT_TRUE(screen->selected());
    EXPECT_EQ(screen->selected()->id, 2);
    EXPECT_EQ(screen->selected()->content, QStringLiteral("<p>Page B</p>")) << "the fetched record, not the list's copy";
    ASSERT_TRUE(reader->nativeReader().documentText());
    EXPECT_TRUE(reader->nativeReader().documentText()->contains(QStringLiteral("Page B")));
    EXPECT_FALSE(reader->nativeReader().documentText()->contains(QStringLiteral("Page A")));

    // Reloading fetches it again; a failure says so and keeps the bookmark for the next try.
    screen->reloadArticle();
    fail(bookmarkPath(2));
    EXPECT_FALSE(reader->documentReady());
    const QString message = readerMessage(*reader);
    // The reason for the failure stands between these two fixed parts, so only the beginning and
    // the end are compared.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Couldn’t load this bookmark. "))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral(" Press Ctrl+R to try again."))) << message.toStdString();
    ASSERT_TRUE(screen->selected());
    // The screen still knows which bookmark is selected after the failure, so reloading needs no
    // new click on the card.
    screen->reloadArticle();
    answerBookmark(fullRecord(2, QStringLiteral("Page B again")));
    EXPECT_TRUE(testing_support::waitUntil([reader] { return reader->documentReady(); }, 20000));

    // Leaving while the record loads leaves the reader empty when it arrives.
    screen->open(bookmark(1), std::nullopt);
    // The request is still open when the bookmark is left, so its record arrives with nothing
    // selected and has to be dropped.
    screen->back();
    answerBookmark(fullRecord(1));
    EXPECT_FALSE(screen->selected());
    EXPECT_FALSE(reader->documentReady());
}

TEST_F(BookmarksTest, OpeningAnotherBookmarkDropsTheTextAndHighlightCountOfThePreviousAtOnce)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1, 2 }), 0);
    // Held by a shared pointer that the callback copies, because the screen lives until TearDown()
    // and may still report a count after this test's locals have gone.
    auto counts = std::make_shared<std::vector<int>>();
    screen->onHighlightCountChanged = [counts](int count) { counts->push_back(count); };
    read(screen->items().front());
    ReaderViewController* reader = screen->reader();
    answerHighlights({ notedHighlight() });
    ASSERT_TRUE(testing_support::waitUntil([&] { return !counts->empty() && counts->back() == 1; }));
    // The popover's list shows what the reader fetched: one request for both.
    screen->showHighlights(reader);
    EXPECT_EQ(screen->highlightsViewController()->highlights().size(), 1u);
    EXPECT_EQ(transport->sentTo(QStringLiteral("/highlights")).size(), 1u);
    screen->highlightsPopover()->close();

    QTest::mouseClick(screen->cards()[1], Qt::LeftButton);
    // Checked right after the click, with no waiting, since the previous bookmark's count must not
    // stand beside the next one while that loads.
    EXPECT_EQ(counts->back(), 0) << "before the next bookmark's record came";
    EXPECT_FALSE(reader->documentReady());
    const auto text = reader->nativeReader().documentText();
    EXPECT_TRUE(!text || !text->contains(QStringLiteral("something to read")));
}

TEST_F(BookmarksTest, AHighlightOfABookmarkFocusedFromTheLibraryOpensItAtThePassage)
{
    Highlight saved = highlight(5, 1);
    saved.bookmarkSlug = QStringLiteral("saved-1");
    saved.quote = QStringLiteral("something to read");
    ReaderViewController* reader = showReader();
    state->openHighlight(saved);
    settle();
    EXPECT_TRUE(screen->isActive());
    // The list holds saved-1 to saved-9, so the slug saved-10 used further down belongs to no
    // card.
    answerPage(bookmarksPath, bookmarks({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }), 0);
    answerBookmark(fullRecord(1));
    settle();
    EXPECT_EQ(transport->sentTo(bookmarkPath(1)).size(), 1u) << "the record fetched for the highlight is the one shown";
    ASSERT_TRUE(testing_support::waitUntil([reader] { return reader->documentReady(); }, 20000));
    EXPECT_EQ(screen->selected()->slug, QStringLiteral("saved-1"));
    // The record is there but the highlights are not, so the wish to go to highlight 5 has to be
    // kept until they arrive.
    EXPECT_EQ(reader->pendingFocusID(), std::optional<qint64>(5));
    // The reader's marks and the popover's list both ask for the bookmark's highlights.
    const QByteArray page = pageJSON(std::vector<Highlight> { saved }, 0);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // Answered inside the wait because the two requests need not be open at the same moment;
        // one that comes later is caught on the next pass.
        while (transport->openCount(QStringLiteral("/highlights")) > 0)
            transport->answerData(QStringLiteral("/highlights"), page);
        return !reader->pendingFocusID();
    }, 20000));
    EXPECT_EQ(reader->selectedHighlightID(), std::optional<qint64>(5)) << "the passage was found and marked";
    EXPECT_TRUE(screen->highlightsViewController()->statusLabel()->text().isEmpty());

    // A bookmark that is gone leaves the quote where it is and says so at the top of the
    // collection, above its nine cards.
    screen->back();
    Highlight orphan = saved;
    orphan.bookmarkSlug = QStringLiteral("saved-10");
    state->openHighlight(orphan);
    // A 404 means the bookmark no longer exists, and the screen then shows its own message for
    // that instead of opening an empty reader.
    fail(QStringLiteral("/bookmarks/saved-10"), 404);
    EXPECT_FALSE(screen->selected());
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return screen->statusLabel()->isVisible()
            && screen->statusLabel()->text() == QStringLiteral("The bookmark is unavailable. Your saved quote remains in Highlights.");
    }));
    ASSERT_EQ(screen->cards().size(), 9u);
    // The label may sit inside other widgets, so its corner is converted to the screen's
    // coordinates before checking that it lies within the visible area.
    const QRect shown(screen->statusLabel()->mapTo(screen.get(), QPoint()), screen->statusLabel()->size());
    EXPECT_TRUE(screen->rect().contains(shown));
    EXPECT_LE(shown.bottom(), screen->scrollArea()->geometry().top()) << "above the cards";
}

TEST_F(BookmarksTest, ReadNoteInTheBookmarkReaderOpensTheNoteSheet)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1 }), 0);
    read(screen->items().front());
    ReaderViewController* reader = screen->reader();
    answerHighlights({ notedHighlight() });
    // Switched on before looking for the note's button, which must be visible to be clicked.
    reader->setShowAllAnnotations(true);
    ReaderHighlightButton* note = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        for (ReaderHighlightButton* button : reader->findChildren<ReaderHighlightButton*>())
            if (button->toolTip() == QStringLiteral("Read note") && button->isVisible())
                note = button;
        return note != nullptr;
    }));
    QTest::mouseClick(note, Qt::LeftButton, {}, note->rect().center());
    HighlightNoteController* sheet = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // The sheet is searched for from the reader's window, as it need not be a child of the
        // reader itself.
        for (HighlightNoteController* shown : reader->window()->findChildren<HighlightNoteController*>())
            if (shown->isVisible())
                sheet = shown;
        return sheet != nullptr;
    }));
    ASSERT_TRUE(sheet->highlight());
    EXPECT_EQ(sheet->highlight()->id, 5);
    sheet->close();
}

TEST_F(BookmarksTest, ThePopoverKeepsTheSelectionWhenAskedAndGivesTheFocusBackOnEscape)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1 }), 0);
    read(screen->items().front());
    ReaderViewController* reader = screen->reader();
    answerHighlights({ notedHighlight() });
    // The toolbar's highlights button and a neighbour, in the reader's window.
    auto* anchor = new QPushButton(QStringLiteral("Highlights"), reader);
    auto* neighbour = new QPushButton(QStringLiteral("Web"), reader);
    anchor->setGeometry(10, 10, 90, 24);
    neighbour->setGeometry(110, 10, 60, 24);
    anchor->show();
    neighbour->show();
    ArticleHighlightsPopover* popover = screen->highlightsPopover();
    const auto select = [&] {
        // Finding the passage may take a while. An empty pending id only says that the search is
        // over, so the selected id is checked as well.
        reader->focusHighlight(notedHighlight());
        ASSERT_TRUE(testing_support::waitUntil([&] { return !reader->pendingFocusID(); }));
        ASSERT_EQ(reader->selectedHighlightID(), std::optional<qint64>(5));
    };
    select();

    screen->showHighlights(anchor);
    ASSERT_TRUE(popover->isVisible());
    const QRect area = anchor->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(popover->frameGeometry())) << "kept on the screen";
    // A switch between Reader and Web closes it keeping the reader's selection.
    popover->closePreservingSelection();
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(reader->selectedHighlightID(), std::optional<qint64>(5));

    // A click elsewhere closes it and still does what it was meant for.
    screen->showHighlights(anchor);
    ASSERT_TRUE(popover->isVisible());
    int webClicks = 0;
    QObject::connect(neighbour, &QPushButton::clicked, [&webClicks] { ++webClicks; });
    // The popover has to close and still let the click through; if it swallowed the click,
    // webClicks would stay 0.
    QTest::mouseClick(neighbour, Qt::LeftButton);
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(webClicks, 1);

    // Escape in the list closes it as an ordinary close and gives the focus back to the anchor.
    select();
    screen->showHighlights(anchor);
    ASSERT_TRUE(popover->isVisible());
    // The popover is a window of its own, and the focus can only move into its list once that
    // window is active.
    QApplication::setActiveWindow(popover);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return QApplication::focusWidget() && popover->isAncestorOf(QApplication::focusWidget());
    })) << "the list takes the focus";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(popover->isVisible());
    EXPECT_FALSE(reader->selectedHighlightID()) << "an ordinary close drops the selection";
    EXPECT_TRUE(testing_support::waitUntil([&] { return QApplication::focusWidget() == anchor; }));

    // Leaving the bookmark closes it.
    screen->showHighlights(anchor);
    screen->back();
    EXPECT_FALSE(popover->isVisible());
}

TEST_F(BookmarksTest, ASavedSocialPostOpensUnderItsAuthorsHeader)
{
    state->setSelection(SidebarSelection::bookmarks());
    Bookmark post = bookmark(7);
    post.xAuthor = BookmarkXAuthor { QStringLiteral("Wren Ashby"), QStringLiteral("wrenashby"), QString(), true };
    answerPage(bookmarksPath, std::vector<Bookmark> { post }, 0);
    ASSERT_EQ(screen->cards().size(), 1u);
    ASSERT_NE(screen->cards().front()->authorView(), nullptr);
    EXPECT_TRUE(screen->cards().front()->authorView()->isVisible());

    ReaderViewController* reader = showReader();
    QTest::mouseClick(screen->cards().front(), Qt::LeftButton);
    Bookmark full = fullRecord(7, QStringLiteral("Three winters on a north windowsill."));
    // The fetched record replaces the list's copy, so it has to carry the author too for the
    // reader to show the header.
    full.xAuthor = post.xAuthor;
    answerBookmark(full);
    ASSERT_TRUE(testing_support::waitUntil([reader] { return reader->documentReady(); }, 20000));
    XAuthorView* header = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // Looked up again on each pass, because the header may not have been created yet and
        // findChild() then gives null.
        header = reader->findChild<XAuthorView*>();
        return header && header->isVisible();
    }));
    EXPECT_EQ(header->nameBlock().text(), QStringLiteral("Wren Ashby"));
    EXPECT_GT(header->height(), 0);
    const QRect shown = header->rect().translated(header->mapTo(reader, QPoint()));
    EXPECT_TRUE(reader->rect().contains(shown)) << "at the top of the reader, inside it";
}

TEST_F(BookmarksTest, AHiddenBookmarksScreenOpensNothingForAFocusedHighlight)
{
    Highlight saved = notedHighlight();
    state->openHighlight(saved);
    settle();
    answerBookmark(fullRecord(1));
    // The selection moves on to the library's highlights, which makes the screen inactive and
    // drops the bookmark it had open.
    state->setSelection(SidebarSelection::highlights(std::nullopt));
    settle();
    ASSERT_FALSE(screen->isActive());
    const size_t asked = transport->sentTo(bookmarkPath(1)).size();
    // Posted directly instead of through openHighlight(), which would bring the bookmarks screen
    // back to the front. The request count before and after must be the same.
    NotificationCenter::shared().post(NotificationName::highlightFocused, QVariant::fromValue(saved));
    settle();
    EXPECT_EQ(transport->sentTo(bookmarkPath(1)).size(), asked);
    EXPECT_FALSE(screen->selected());
}

TEST_F(BookmarksTest, AHighlightOfAnArticleIsNotTheBookmarkScreensBusiness)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1 }), 0);
    state->openHighlight(highlight(5, 10));
    settle();
    // The slash at the end of the prefix leaves out requests for the list at "/bookmarks" and
    // matches only those for a single bookmark.
    for (const auto& exchange : transport->exchanges)
        EXPECT_FALSE(exchange.path.startsWith(QStringLiteral("/bookmarks/"))) << exchange.path.toStdString();
}

} // namespace
