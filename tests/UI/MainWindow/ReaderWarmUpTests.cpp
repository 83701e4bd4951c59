#include "UI/MainWindow/MainWindowControllerFixture.h"
#include "support/FirstPaint.h"
#include "support/ScriptPageWebModule.h"

#include "Reader/ReaderScriptPage.h"

#include <QPointer>
#include <QTimer>

namespace {

using namespace mainwindow_testing;

// A reader page that only counts what is asked of it: its document loads at once and every
// script call goes unanswered.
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

protected:
    QCoro::Task<QVariant> evaluate(QString) override
    {
        ++calls;
        co_return QVariant();
    }
};

// The reader's engine starts on its own once the window has shown its first frame, not
// before, runs the script once there ahead of any article, and the first article is read in
// that same page, in a document of its own.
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

    ASSERT_TRUE(testing_support::waitUntil([&] { return !pages.empty() && pages.front()->loads == 1; },
        MainWindowController::readerWarmUpDelayMs * 10));
    const QPointer<CountingPage> warmed = pages.front();
    ASSERT_TRUE(testing_support::waitUntil([&] { return warmed && warmed->calls == 1; }));
    EXPECT_EQ(warmed->loads, 1);

    FeedItem item = post(7);
    item.content = QStringLiteral("<p>The harbour at dawn.</p>");
    openArticle(item);
    ASSERT_TRUE(testing_support::waitUntil([&] { return warmed && warmed->calls > 1; }));
    EXPECT_EQ(pages.size(), 1u);
    EXPECT_EQ(warmed->loads, 2);
}

} // namespace
