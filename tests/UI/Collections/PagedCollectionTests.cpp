/*
 * Tests the paging logic and its presenter with scripted steps in place of a service. Each case is
 * a list of steps that run() plays against a fresh collection: actions start loads through the
 * fetch callback, and answers or failures settle a chosen load by its number, so they can come
 * late or out of order. The first table checks the collection's own state and the cursors it asked
 * for, the second what the presenter makes of that state in real widgets. Both tables rebuild the
 * fixture for each case, while the store of held answers lives on across them.
 */
#include "UI/Collections/CollectionsFixture.h"

#include "Support/AppError.h"
#include "UI/Collections/CollectionStatusBar.h"
#include "UI/Collections/PagedCollection.h"
#include "UI/Collections/PagedCollectionPresenter.h"
#include "support/State/HeldAnswers.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace collections_testing;
using state_testing::settle;
using Pages = PagedCollection<Highlight, HighlightsPage>;
using Policy = PagedCollectionState::Policy;

// A failure with a known message, so the tests can tell that the error's own text reaches the
// collection and the status line.
class BrokenPage final : public AppError {
public:
    QString message() const override { return QStringLiteral("The page broke."); }
};

// One thing the test does to the collection: an action of its owner, or the answer to the
// request made `call`-th (from 0), given late and in any order as the service would.
struct Step {
    enum class Kind { reload, more, retry, clear, answer, fail, notice } kind;
    // Counted from the collection's own first request, not from the first in the test; run() adds
    // firstCall.
    size_t call = 0;
    std::vector<qint64> ids = {};
    // The cursor the page names for the one after it; 0 means that there is none.
    qint64 next = 0;
    QString text = {};
};

// These builders let a case read as a script. Fields they leave out keep the defaults given in
// Step.
Step reload() { return { Step::Kind::reload }; }
Step more() { return { Step::Kind::more }; }
Step retry() { return { Step::Kind::retry }; }
Step clear() { return { Step::Kind::clear }; }
Step answer(size_t call, std::vector<qint64> ids, qint64 next) { return { Step::Kind::answer, call, std::move(ids), next }; }
Step fail(size_t call) { return { Step::Kind::fail, call }; }
Step notice(const QString& text) { return { Step::Kind::notice, 0, {}, 0, text }; }

// A collection of highlights whose pages the test answers, with its presenter over real views.
class PagedCollectionTest : public ::testing::Test {
protected:
    void make(Policy policy, PagedCollectionPresenter::Texts texts = {})
    {
        pages = std::make_unique<Pages>(policy);
        // `held` keeps counting across the cases of a table, so the number reached so far is where
        // this collection's calls begin. With 3 calls already made, answer(1, ...) settles call 4.
        firstCall = held.count();
        // Notes the cursor of each request before handing out its pending answer. No value stands
        // for a first page.
        pages->fetch = [this](std::optional<qint64> before) {
            asked.push_back(before);
            return held.next();
        };
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        // The layout hands these views to `window`, which deletes them with itself. The members
        // are plain pointers and dangle after TearDown until make() runs again.
        statusBar = new CollectionStatusBar(14);
        skeleton = new QWidget;
        emptyView = new QWidget;
        moreButton = new QPushButton(QStringLiteral("Load More"));
        for (QWidget* view : std::initializer_list<QWidget*> { statusBar, skeleton, emptyView, moreButton })
            layout->addWidget(view);
        // The presenter is given the collection and the views by reference and pointer, so it is
        // made last and must go first.
        presenter = std::make_unique<PagedCollectionPresenter>(
            *pages, PagedCollectionPresenter::Views { skeleton, emptyView, statusBar, moreButton }, texts);
        window->resize(400, 300);
        window->show();
    }

    // Does `steps`, whose answers count the calls from the collection's first.
    void run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::Kind::reload:
                pages->reload();
                break;
            case Step::Kind::more:
                pages->loadMore();
                break;
            case Step::Kind::retry:
                pages->retry();
                break;
            case Step::Kind::clear:
                pages->clear();
                break;
            case Step::Kind::answer: {
                std::vector<Highlight> items;
                for (qint64 id : step.ids)
                    items.push_back(highlight(id));
                // Settles exactly the numbered call, whether or not a newer load has replaced it,
                // which is how the cases produce stale answers.
                held.succeed(firstCall + step.call, HighlightsPage { std::move(items), step.next });
                break;
            }
            case Step::Kind::fail:
                held.fail(firstCall + step.call, BrokenPage());
                break;
            case Step::Kind::notice:
                presenter->setNotice(step.text);
                break;
            }
            // Lets the step take full effect before the next one, so a later step acts on a
            // finished state and not on queued work.
            settle();
        }
    }

    // Runs after each table case and once more from the test framework, so it must cope with
    // members that are already empty; resetting an empty unique_ptr does nothing. The presenter
    // goes before the views and the collection it uses, and pending answers are cancelled last,
    // when nothing is left to receive them.
    void TearDown() override
    {
        presenter.reset();
        window.reset();
        pages.reset();
        held.cancelPending();
        settle();
    }

    testing_support::HeldAnswers<HighlightsPage> held;
    size_t firstCall = 0;
    std::vector<std::optional<qint64>> asked;
    std::unique_ptr<Pages> pages;
    std::unique_ptr<QWidget> window;
    CollectionStatusBar* statusBar = nullptr;
    QWidget* skeleton = nullptr;
    QWidget* emptyView = nullptr;
    QPushButton* moreButton = nullptr;
    std::unique_ptr<PagedCollectionPresenter> presenter;
};

TEST_F(PagedCollectionTest, PagesAnswersFailuresAndRetries)
{
    using std::nullopt;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<qint64> items;
        qint64 cursor;
        bool loading;
        bool failed;
        bool hasMore;
        std::vector<std::optional<qint64>> asked;
        // Left out, this is the default policy, under which a failed next page may still be asked
        // for through loadMore.
        Policy policy = {};
    };
    const Policy stopping { .failureStopsPaging = true };
    // Take "a next page appends only what is new, once": call 0 brings 1, 2 and cursor 5, more()
    // asks for 5, and call 1 brings 2, 3, 3. The known 2 and the second 3 are dropped, leaving 1,
    // 2, 3, and cursor 0 ends the paging. In the case of a superseded load, call 1 is answered
    // before call 0; its row 2 and cursor 6 stay, and the late row 1 with cursor 7 is ignored.
    const std::vector<Case> cases {
        { "a first page", { reload(), answer(0, { 1, 2 }, 5) }, { 1, 2 }, 5, false, false, true, { nullopt } },
        { "a next page appends only what is new, once",
            { reload(), answer(0, { 1, 2 }, 5), more(), answer(1, { 2, 3, 3 }, 0) }, { 1, 2, 3 }, 0, false, false, false,
            { nullopt, 5 } },
        { "a first page that fails", { reload(), fail(0) }, {}, 0, false, true, false, { nullopt } },
        { "a next page that fails keeps the rows and may page on beside the failure",
            { reload(), answer(0, { 1 }, 4), more(), fail(1) }, { 1 }, 4, false, true, true, { nullopt, 4 } },
        { "where a failure stops the paging, only a retry asks again",
            { reload(), answer(0, { 1 }, 4), more(), fail(1), more() }, { 1 }, 4, false, true, false, { nullopt, 4 },
            stopping },
        { "a reload that fails keeps the rows it was to replace",
            { reload(), answer(0, { 1, 2 }, 0), reload(), fail(1) }, { 1, 2 }, 0, false, true, false, { nullopt, nullopt } },
        { "a retry asks for exactly the page that failed",
            { reload(), answer(0, { 1 }, 4), more(), fail(1), retry(), answer(2, { 2 }, 0) }, { 1, 2 }, 0, false, false,
            false, { nullopt, 4, 4 }, stopping },
        { "a retry of a failed first page replaces the rows",
            { reload(), answer(0, { 1 }, 0), reload(), fail(1), retry(), answer(2, { 3 }, 0) }, { 3 }, 0, false, false,
            false, { nullopt, nullopt, nullopt } },
        { "a retry with nothing failed asks for nothing", { reload(), answer(0, { 1 }, 5), retry() }, { 1 }, 5, false,
            false, true, { nullopt } },
        { "a reload keeps the rows until its first page comes",
            { reload(), answer(0, { 1, 2 }, 3), reload() }, { 1, 2 }, 3, true, false, true, { nullopt, nullopt } },
        { "a reload's first page replaces the rows",
            { reload(), answer(0, { 1, 2 }, 3), reload(), answer(1, { 3 }, 0) }, { 3 }, 0, false, false, false,
            { nullopt, nullopt } },
        { "the answer of a superseded load is dropped",
            { reload(), reload(), answer(1, { 2 }, 6), answer(0, { 1 }, 7) }, { 2 }, 6, false, false, true,
            { nullopt, nullopt } },
        { "the failure of a superseded load is dropped", { reload(), reload(), answer(1, { 2 }, 0), fail(0) }, { 2 }, 0,
            false, false, false, { nullopt, nullopt } },
        { "emptying drops the load under way", { reload(), clear(), answer(0, { 1 }, 5) }, {}, 0, false, false, false,
            { nullopt } },
        { "one load at a time", { reload(), answer(0, { 1 }, 5), more(), more() }, { 1 }, 5, true, false, true,
            { nullopt, 5 } },
        { "the end of pages: a cursor already asked for",
            { reload(), answer(0, { 1 }, 5), more(), answer(1, { 2 }, 5), more() }, { 1, 2 }, 0, false, false, false,
            { nullopt, 5 } },
        { "the end of pages: a page that adds nothing",
            { reload(), answer(0, { 1 }, 5), more(), answer(1, { 1 }, 6) }, { 1 }, 0, false, false, false, { nullopt, 5 } },
        { "a new first page starts the paging over",
            { reload(), answer(0, { 1 }, 5), more(), answer(1, { 2 }, 6), reload(), answer(2, { 1 }, 5), more() }, { 1 }, 5,
            true, false, true, { nullopt, 5, nullopt, 5 } },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        make(each.policy);
        // `asked` belongs to the fixture and would otherwise still hold the cursors of the
        // previous case.
        asked.clear();
        run(each.steps);
        EXPECT_EQ(idsOf(pages->items()), each.items);
        EXPECT_EQ(pages->cursor(), each.cursor);
        EXPECT_EQ(pages->isLoading(), each.loading);
        EXPECT_EQ(pages->error().has_value(), each.failed);
        // The error is an optional, so it may be read only where a failure is expected.
        if (each.failed) {
            EXPECT_EQ(*pages->error(), QStringLiteral("The page broke."));
        }
        // Not the same as a cursor other than 0: after a failure under the stopping policy the
        // cursor is still 4, kept for the retry, yet hasMore() is false.
        EXPECT_EQ(pages->hasMore(), each.hasMore);
        EXPECT_EQ(asked, each.asked);
        // Ends the case by hand, so the next make() starts with no widgets or pending answers left
        // from this one.
        TearDown();
    }
}

TEST_F(PagedCollectionTest, ALoadThatEndsAfterTheCollectionIsGoneTouchesNothing)
{
    make({});
    int changes = 0;
    // Connected without a receiver, so the connection lasts as long as the collection. `changes`
    // is a local and outlives it.
    QObject::connect(pages.get(), &PagedCollectionState::changed, [&changes] { ++changes; });
    // Reports one change at once, for the start of the load; the answer is held back until the
    // collection is gone.
    pages->reload();
    presenter.reset();
    pages.reset();
    // Index 0 is right without firstCall, as this test makes a single collection and its reload is
    // the first call.
    held.succeed(0, HighlightsPage { highlights({ 1 }), 0 });
    settle();
    EXPECT_EQ(changes, 1) << "only the start of the load";
}

TEST_F(PagedCollectionTest, ThePresenterShowsWhereTheCollectionStands)
{
    // What a person sees, one field for each thing the presenter controls. An empty status stands
    // for a hidden status bar.
    struct Shown {
        bool skeleton;
        bool empty;
        QString status;
        bool retry;
        bool more;
        bool moreEnabled;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Shown shown;
        Policy policy = {};
        PagedCollectionPresenter::Texts texts = {};
    };
    const QString broke = QStringLiteral("The page broke.");
    const QString look = QStringLiteral("Look here.");
    // Words for loading, for an empty result and for a failure, in that order. Given these, the
    // status line speaks in each of the three states, and the failure text takes the place of the
    // error's own message.
    const PagedCollectionPresenter::Texts said {
        QStringLiteral("Loading…"), QStringLiteral("Nothing yet."), QStringLiteral("Couldn’t load. Try again") };
    const Policy stopping { .failureStopsPaging = true };
    // The status line has one place for two sources, and a failure wins over a notice without
    // erasing it: after notice, reload and fail it reads "The page broke.", and when the retry
    // succeeds "Look here." returns. Load More is disabled just while a load runs, so a hidden
    // button still counts as enabled in the cases with nothing under way.
    const std::vector<Case> cases {
        { "nothing asked for yet", {}, { false, false, {}, false, false, true } },
        { "a first page loading", { reload() }, { true, false, {}, false, false, false } },
        { "an answer with nothing in it", { reload(), answer(0, {}, 0) }, { false, true, {}, false, false, true } },
        { "a first page that failed: Retry in place of the skeleton", { reload(), fail(0) },
            { false, false, broke, true, false, true } },
        { "rows with a next page", { reload(), answer(0, { 1 }, 5) }, { false, false, {}, false, true, true } },
        { "a next page loading", { reload(), answer(0, { 1 }, 5), more() }, { false, false, {}, false, true, false } },
        { "a next page that failed, Load More beside Retry", { reload(), answer(0, { 1 }, 5), more(), fail(1) },
            { false, false, broke, true, true, true } },
        { "a next page that failed where that stops the paging", { reload(), answer(0, { 1 }, 5), more(), fail(1) },
            { false, false, broke, true, false, true }, stopping },
        { "the retry under way", { reload(), answer(0, { 1 }, 5), more(), fail(1), retry() },
            { false, false, {}, false, true, false } },
        { "the last page", { reload(), answer(0, { 1 }, 0) }, { false, false, {}, false, false, true } },
        { "a notice while nothing fails", { reload(), answer(0, { 1 }, 0), notice(look) },
            { false, false, look, false, false, true } },
        { "a failure takes the line from the notice", { notice(look), reload(), fail(0) },
            { false, false, broke, true, false, true } },
        { "the notice comes back once the retry answers", { notice(look), reload(), fail(0), retry(), answer(1, {}, 0) },
            { false, true, look, false, false, true } },
        { "the words of a collection without skeleton: loading", { reload() },
            { true, false, said.loading, false, false, false }, {}, said },
        { "the words of a collection without skeleton: nothing found", { reload(), answer(0, {}, 0) },
            { false, true, said.empty, false, false, true }, {}, said },
        { "the words of a collection without skeleton: a failure", { reload(), fail(0) },
            { false, false, said.failure, true, false, true }, {}, said },
        { "the words of a collection without skeleton: rows", { reload(), answer(0, { 1 }, 0) },
            { false, false, {}, false, false, true }, {}, said },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        make(each.policy, each.texts);
        run(each.steps);
        // isVisible() is true only while the window itself is shown, which make() sees to. The
        // text is read only from a visible bar, so leftover text in a hidden one does not count.
        const Shown shown { skeleton->isVisible(), emptyView->isVisible(), statusBar->isVisible() ? statusBar->text() : QString(),
            statusBar->retryButton()->isVisible(), moreButton->isVisible(), moreButton->isEnabled() };
        EXPECT_EQ(shown.skeleton, each.shown.skeleton);
        EXPECT_EQ(shown.empty, each.shown.empty);
        EXPECT_EQ(shown.status, each.shown.status);
        EXPECT_EQ(shown.retry, each.shown.retry);
        EXPECT_EQ(shown.more, each.shown.more);
        EXPECT_EQ(shown.moreEnabled, each.shown.moreEnabled);
        // The presenter must give the same answers without its widgets, so its own accessors are
        // held to the same expectations.
        EXPECT_EQ(presenter->statusText(), each.shown.status) << "what an owner drawing its own line reads";
        EXPECT_EQ(presenter->offersRetry(), each.shown.retry);
        TearDown();
    }
}

// Load More and Retry ask the collection through the buttons a person clicks.
TEST_F(PagedCollectionTest, TheButtonsAskForTheNextAndTheFailedPage)
{
    make({});
    run({ reload(), answer(0, { 1 }, 5) });
    QTest::mouseClick(moreButton, Qt::LeftButton);
    settle();
    EXPECT_FALSE(moreButton->isEnabled()) << "one load at a time";
    // A click on the disabled button must do nothing. Were it to start a load, `asked` would gain
    // a second 5 here and the call numbers below would no longer fit.
    QTest::mouseClick(moreButton, Qt::LeftButton);
    // Call 1 is the load begun by the first click on Load More; call 0 was the reload.
    run({ fail(1) });
    ASSERT_TRUE(statusBar->retryButton()->isVisible());
    QTest::mouseClick(statusBar->retryButton(), Qt::LeftButton);
    run({ answer(2, { 2 }, 0) });
    // One entry for the first page, one for the next page and one for its retry with the same
    // cursor 5.
    EXPECT_EQ(asked, (std::vector<std::optional<qint64>> { std::nullopt, 5, 5 }));
    EXPECT_EQ(idsOf(pages->items()), (std::vector<qint64> { 1, 2 }));
    EXPECT_FALSE(statusBar->isVisible());
    EXPECT_FALSE(moreButton->isVisible());
}

} // namespace
