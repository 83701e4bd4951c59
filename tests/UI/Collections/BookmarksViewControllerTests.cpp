#include "UI/Collections/CollectionsFixture.h"

#include "UI/Collections/BookmarkCollectionCard.h"
#include "UI/Collections/BookmarkReadTracker.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Collections/CollectionEmptyView.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Collections/ReadCountdown.h"
#include "UI/Reader/ReaderViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

using namespace collections_testing;
using state_testing::settle;

const QString bookmarksPath = QStringLiteral("/bookmarks");

std::vector<Bookmark> bookmarks(std::initializer_list<qint64> ids)
{
    std::vector<Bookmark> result;
    for (qint64 id : ids)
        result.push_back(bookmark(id));
    return result;
}

std::vector<qint64> bookmarkIDs(const std::vector<Bookmark>& list)
{
    std::vector<qint64> ids;
    for (const Bookmark& each : list)
        ids.push_back(each.id);
    return ids;
}

// A countdown whose time the test moves.
class ManualCountdown final : public ReadCountdown {
public:
    struct Clock {
        std::chrono::milliseconds now { 0 };
        std::optional<std::chrono::milliseconds> due;
        std::function<void()> done;
        int starts = 0;

        void advance(std::chrono::milliseconds by)
        {
            now += by;
            if (due && now >= *due) {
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
        m_clock->due = m_clock->now + duration;
        m_clock->done = std::move(done);
        ++m_clock->starts;
    }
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
    clock->advance(milliseconds(4900));
    EXPECT_TRUE(read.empty()) << "the count starts over after a break";
    tracker.update(QStringLiteral("a")); // the same slug keeps its running count
    clock->advance(milliseconds(100));
    EXPECT_EQ(read, std::vector<QString> { QStringLiteral("a") });
    tracker.update(QStringLiteral("a"));
    clock->advance(milliseconds(10000));
    EXPECT_EQ(read.size(), 1u) << "a slug already counted is not counted again";
    tracker.update(QStringLiteral("b"));
    tracker.update(QStringLiteral("c"));
    clock->advance(milliseconds(5000));
    EXPECT_EQ(read.back(), QStringLiteral("c"));
}

class BookmarksTest : public CollectionsTest {
protected:
    void SetUp() override
    {
        BookmarksViewController::Environment environment;
        environment.state = state.get();
        environment.applicationIsActive = [this] { return applicationActive; };
        environment.userID = [this] { return userID; };
        environment.makeCountdown = [this] { return std::make_unique<ManualCountdown>(clock); };
        screen = std::make_unique<BookmarksViewController>(environment);
        screen->resize(800, 600);
        screen->show();
        screen->activateWindow();
        settle();
    }
    void TearDown() override
    {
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
        ReaderViewController* reader = screen->reader();
        reader->setParent(nullptr);
        shownReader = reader;
        reader->resize(400, 400);
        reader->show();
        QApplication::setActiveWindow(reader);
        // The reader prepares the bookmark's saved text with the reader script before it is ready.
        Bookmark readable = saved;
        readable.content = QStringLiteral("<p>A saved page with something to read.</p>");
        screen->open(readable, std::nullopt);
        ASSERT_TRUE(testing_support::waitUntil([reader] { return reader->documentReady(); }, 20000));
        settle();
    }

    bool applicationActive = true;
    std::optional<QString> userID = QStringLiteral("user-1");
    std::shared_ptr<ManualCountdown::Clock> clock = std::make_shared<ManualCountdown::Clock>();
    std::unique_ptr<BookmarksViewController> screen;
    QPointer<ReaderViewController> shownReader;
};

TEST_F(BookmarksTest, PagesAllBookmarksOrOneSiteWithoutRepeats)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1, 2 }), 8);
    ASSERT_EQ(screen->cards().size(), 2u) << screen->statusLabel()->text().toStdString();
    screen->moreButton()->click();
    answerPage(bookmarksPath, bookmarks({ 2, 3 }), 0);
    EXPECT_EQ(bookmarkIDs(screen->items()), (std::vector<qint64> { 1, 2, 3 }));
    EXPECT_EQ(queries(bookmarksPath), (std::vector<QString> { QString(), QStringLiteral("before=8") }));
    EXPECT_TRUE(screen->moreButton()->isHidden());

    state->setSelection(SidebarSelection::bookmarkSite(QStringLiteral("news.example")));
    EXPECT_TRUE(screen->items().empty());
    answerPage(bookmarksPath, bookmarks({ 4 }), 0);
    EXPECT_EQ(queries(bookmarksPath).back(), QStringLiteral("site=news.example"));
    EXPECT_EQ(bookmarkIDs(screen->items()), std::vector<qint64> { 4 });
}

TEST_F(BookmarksTest, PagingStopsOnARepeatedCursorOrAPageThatAddsNothing)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1, 2 }), 8);
    screen->loadMore();
    answerPage(bookmarksPath, bookmarks({ 3 }), 8);
    EXPECT_EQ(screen->cursor(), 0) << "the cursor just asked for";
    NotificationCenter::shared().post(NotificationName::bookmarksChanged);
    answerPage(bookmarksPath, bookmarks({ 1 }), 6);
    screen->loadMore();
    answerPage(bookmarksPath, bookmarks({ 1 }), 7);
    EXPECT_EQ(screen->cursor(), 0) << "a page with nothing new";
    EXPECT_TRUE(screen->moreButton()->isHidden());
}

TEST_F(BookmarksTest, RetryRepeatsExactlyTheFailedPage)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1 }), 5);
    screen->loadMore();
    fail(bookmarksPath);
    EXPECT_FALSE(screen->retryButton()->isHidden());
    EXPECT_FALSE(screen->statusLabel()->isHidden());
    EXPECT_EQ(screen->cards().size(), 1u);
    screen->retryButton()->click();
    EXPECT_TRUE(screen->retryButton()->isHidden());
    answerPage(bookmarksPath, bookmarks({ 2 }), 0);
    EXPECT_EQ(queries(bookmarksPath).back(), QStringLiteral("before=5"));
    EXPECT_EQ(bookmarkIDs(screen->items()), (std::vector<qint64> { 1, 2 }));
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
    screen->emptyState()->actionButton()->click();
    EXPECT_EQ(state->selection(), SidebarSelection::bookmarks());
}

TEST_F(BookmarksTest, AnAnswerAfterTheSelectionMovedOnChangesNothing)
{
    state->setSelection(SidebarSelection::bookmarks());
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(bookmarksPath) == 1; }));
    state->setSelection(SidebarSelection::bookmarkSite(QStringLiteral("other")));
    settle();
    answerPage(bookmarksPath, bookmarks({ 1 }), 0);
    EXPECT_TRUE(screen->items().empty());
    answerPage(bookmarksPath, bookmarks({ 2 }), 0);
    EXPECT_EQ(bookmarkIDs(screen->items()), std::vector<qint64> { 2 });
}

TEST_F(BookmarksTest, ReadingOpensTheBookmarksHighlightsAndMarksItReadAfterFiveSeconds)
{
    state->setSelection(SidebarSelection::bookmarks());
    answerPage(bookmarksPath, bookmarks({ 1 }), 0);
    read(screen->items().front());
    EXPECT_EQ(screen->highlightsViewController()->bookmarkSlug(), QStringLiteral("saved-1"));
    ASSERT_TRUE(screen->readTracker().isCounting());
    clock->advance(std::chrono::milliseconds(5000));
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(QStringLiteral("/bookmarks/saved-1")) > 0; }));
    EXPECT_EQ(transport->sentTo(QStringLiteral("/bookmarks/saved-1")).front().method, "PATCH");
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
    screen->updateReadTracking();
    EXPECT_FALSE(screen->readTracker().isCounting()) << "the application went to the background";
    applicationActive = true;
    screen->updateReadTracking();
    EXPECT_TRUE(screen->readTracker().isCounting());

    screen->reader()->hide();
    EXPECT_FALSE(screen->readTracker().isCounting()) << "the reader was hidden";
    screen->reader()->show();
    QApplication::setActiveWindow(screen->reader());
    screen->updateReadTracking();
    EXPECT_TRUE(screen->readTracker().isCounting());

    Bookmark second = bookmark(2);
    second.content = QStringLiteral("<p>Another saved page.</p>");
    screen->open(second, std::nullopt);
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
    screen->remove(screen->items().front());
    auto* confirm = screen->findChild<QMessageBox*>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->windowTitle(), QStringLiteral("Remove this bookmark?"));
    for (QAbstractButton* button : confirm->buttons()) {
        if (confirm->buttonRole(button) == QMessageBox::DestructiveRole)
            button->click();
    }
    fail(QStringLiteral("/bookmarks/saved-1"));
    EXPECT_EQ(transport->sentTo(QStringLiteral("/bookmarks/saved-1")).back().method, "DELETE");
    ASSERT_TRUE(testing_support::waitUntil([&] {
        for (QMessageBox* box : screen->findChildren<QMessageBox*>())
            if (box->windowTitle() == QStringLiteral("Couldn’t remove the bookmark") || box->text() == QStringLiteral("Couldn’t remove the bookmark"))
                return true;
        return false;
    }));
    EXPECT_TRUE(screen->selected());
}

} // namespace
