#include "UI/MainWindow/MainWindowControllerFixture.h"
#include "support/FirstPaint.h"
#include "support/ScriptPageWebModule.h"

#include "Reader/ArticleExtractor.h"
#include "Reader/ReaderScriptPage.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/MainWindow/ContentHostController.h"
#include "UI/MainWindow/FeedContentSplitView.h"
#include "UI/MainWindow/FeedSplitViewController.h"
#include "UI/Reader/ReaderViewController.h"

#include <QSplitter>

#include <QPointer>
#include <QTimer>
#include <vector>

namespace {

using namespace mainwindow_testing;

// A reader page that only counts what is asked of it, and the documents it had begun loading by
// each call: its document loads at once and every script call goes unanswered.
class CountingPage final : public ReaderScriptPage {
public:
    using ReaderScriptPage::ReaderScriptPage;

    void loadEmptyDocument() override
    {
        ++loads;
        QTimer::singleShot(0, this, [this] { Q_EMIT documentLoaded(); });
    }
    void stop() override { }

    int loads = 0;
    int calls = 0;
    std::vector<int> loadsAtCalls;

protected:
    QCoro::Task<QVariant> evaluate(QString) override
    {
        ++calls;
        loadsAtCalls.push_back(loads);
        co_return QVariant();
    }
};

// The reader's engine starts on its own once the window has shown its first frame, not
// before, runs the script once there ahead of any article, and the first article is read in
// that same page, in a document of its own, loaded ahead once the warm-up's run was done.
TEST_F(MainWindowTest, TheReaderEngineStartsAfterTheFirstFrameAndTheFirstArticleRunsInIt)
{
    std::vector<QPointer<CountingPage>> pages;
    testing_support::ScriptPageWebModule module([&pages](QObject* parent) {
        auto* page = new CountingPage(parent);
        pages.emplace_back(page);
        return page;
    });
    std::optional<std::size_t> pagesAtFirstFrame;
    testing_support::FirstPaint firstPaint([&] { pagesAtFirstFrame = pages.size(); });

    window = std::make_unique<MainWindowController>(environment());
    window->installEventFilter(&firstPaint);
    EXPECT_TRUE(pages.empty());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->start();
    ASSERT_TRUE(testing_support::waitUntil([&] { return pagesAtFirstFrame.has_value(); }));
    EXPECT_EQ(*pagesAtFirstFrame, 0u);

    ASSERT_TRUE(testing_support::waitUntil([&] { return !pages.empty() && pages.front()->loads >= 1; },
        MainWindowController::readerWarmUpDelayMs * 10));
    const QPointer<CountingPage> warmed = pages.front();
    ASSERT_TRUE(testing_support::waitUntil([&] { return warmed && warmed->calls == 1; }));
    EXPECT_EQ(warmed->loadsAtCalls.front(), 1);

    FeedItem item = post(7);
    item.content = QStringLiteral("<p>The harbour at dawn.</p>");
    openArticle(item);
    ASSERT_TRUE(testing_support::waitUntil([&] { return warmed && warmed->calls > 1; }));
    EXPECT_EQ(pages.size(), 1u);
    // The article's run went to the document loaded after the warm-up's, with no load between.
    EXPECT_EQ(warmed->loadsAtCalls.at(1), 2);
}

// Calls `shown` when the widget it is installed on is shown.
struct ShowWatch : QObject {
    explicit ShowWatch(std::function<void()> shown)
        : shown(std::move(shown))
    {
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            shown();
        return false;
    }
    std::function<void()> shown;
};

// The warm-up also builds the article's pane and lays it out, hidden, where it will show; the
// first article clicked in the list starts loading before its pane slides in, so that the
// slide does not hold the load up.
TEST_F(MainWindowTest, TheWarmUpLaysOutTheArticlePaneAndTheFirstArticleLoadsBeforeItSlidesIn)
{
    testing_support::ScriptPageWebModule module([](QObject* parent) { return new CountingPage(parent); });
    open();
    show(SidebarSelection::channel(5), state_testing::page({ 5, 4, 3 }));
    FeedSplitViewController* pane = window->articleSplitViewController();
    // The reader's extractor is the warm-up's last step, after the pane's.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return pane->splitView()->count() == 2 && window->findChild<ArticleExtractor*>(); },
        MainWindowController::readerWarmUpDelayMs * 10));
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(pane->geometry(), window->contentHost()->rect());
    EXPECT_EQ(pane->splitView()->size(), pane->size());

    ReaderViewController* reader = window->readerViewController();
    const qint64 before = reader->renderGeneration();
    std::optional<qint64> atShow;
    ShowWatch watch([&] {
        if (!atShow)
            atShow = reader->renderGeneration();
    });
    pane->installEventFilter(&watch);
    ArticleTableView* rows = window->itemListViewController()->tableView();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(1, 0)).center());
    ASSERT_TRUE(atShow.has_value());
    EXPECT_GT(*atShow, before);
    EXPECT_TRUE(window->contentHost()->isSliding());
    EXPECT_EQ(state->selectedItemID().value_or(0), 4);
    pane->removeEventFilter(&watch);
}

} // namespace
