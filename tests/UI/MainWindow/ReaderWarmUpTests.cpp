#include "UI/MainWindow/MainWindowControllerFixture.h"
#include "support/FirstPaint.h"

#include "Reader/ReaderScriptPage.h"
#include "UI/Reader/ReaderWebModule.h"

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

// Stands in for the web module while it lives, making counting pages; everything else comes
// from the module it replaces.
class CountingWebModule final : public ReaderWebModule {
public:
    CountingWebModule()
        : m_module(ReaderWebModule::shared())
    {
        WebModule::provide(*this);
    }
    ~CountingWebModule() override { WebModule::provide(m_module); }

    ReaderScriptPage* createReaderScriptPage(QObject* parent) override
    {
        auto* page = new CountingPage(parent);
        pages.emplace_back(page);
        return page;
    }
    ReaderWebView* createWebView(QWidget* parent) override { return m_module.createWebView(parent); }
    ReaderMediaPlayer* createMediaPlayer(const QString& html, const QString& label,
        std::function<void(const QUrl&)> openURL, QWidget* parent) override
    {
        return m_module.createMediaPlayer(html, label, std::move(openURL), parent);
    }
    void forgetPageData() override { m_module.forgetPageData(); }

    std::vector<QPointer<CountingPage>> pages;

private:
    ReaderWebModule& m_module;
};

// The reader's engine starts on its own once the window has shown its first frame, not
// before, runs the script once there ahead of any article, and the first article is read in
// that same page, in a document of its own.
TEST_F(MainWindowTest, TheReaderEngineStartsAfterTheFirstFrameAndTheFirstArticleRunsInIt)
{
    CountingWebModule module;
    std::optional<std::size_t> pagesAtFirstFrame;
    testing_support::FirstPaint firstPaint([&] { pagesAtFirstFrame = module.pages.size(); });

    window = std::make_unique<MainWindowController>(environment());
    window->installEventFilter(&firstPaint);
    EXPECT_TRUE(module.pages.empty());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->start();
    ASSERT_TRUE(testing_support::waitUntil([&] { return pagesAtFirstFrame.has_value(); }));
    EXPECT_EQ(*pagesAtFirstFrame, 0u);

    ASSERT_TRUE(testing_support::waitUntil([&] { return !module.pages.empty() && module.pages.front()->loads == 1; },
        MainWindowController::readerWarmUpDelayMs * 10));
    const QPointer<CountingPage> warmed = module.pages.front();
    ASSERT_TRUE(testing_support::waitUntil([&] { return warmed && warmed->calls == 1; }));
    EXPECT_EQ(warmed->loads, 1);

    FeedItem item = post(7);
    item.content = QStringLiteral("<p>The harbour at dawn.</p>");
    openArticle(item);
    ASSERT_TRUE(testing_support::waitUntil([&] { return warmed && warmed->calls > 1; }));
    EXPECT_EQ(module.pages.size(), 1u);
    EXPECT_EQ(warmed->loads, 2);
}

} // namespace
