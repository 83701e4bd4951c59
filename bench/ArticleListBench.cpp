// The article list with 10,000 articles paged in 400 pages of 25: the append of each page
// (the state takes the page from its posts role, the list inserts the rows, lays them out
// and repaints) and then a scroll from the top to the bottom one screen at a time, beside a
// bare QListView over a plain string model of the same titles in the same window, fed and
// scrolled the same way, its rows as tall as the list's so that both scroll as many screens.
// A step is the change itself and the event-loop turns that follow it; the longest step of
// the list is the stall. Rows carry no image addresses, so that no picture is fetched while
// measuring.
// Goals: no step above 16 ms; a page append under 2 ms; a full scroll at most twice the bare
// view's.

#include "Networking/APIClient.h"
#include "State/AppState.h"
#include "Support/DetachedTask.h"
#include "StepTiming.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/FeedItemListModel.h"
#include "UI/Articles/ItemListViewController.h"
#include "support/FakeAPICredentials.h"
#include "support/FakeAPITransport.h"
#include "support/FakeNavigationAPI.h"
#include "support/FakePostsAPI.h"
#include "support/FakeSavedSearchAPI.h"
#include "support/State/HeldAnswers.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int pageCount = 400;
constexpr int pageSize = 25;

FeedItemsPage articlePage(int index)
{
    FeedItemsPage page;
    for (int i = 0; i < pageSize; ++i) {
        const qint64 id = qint64(pageCount * pageSize - index * pageSize - i);
        FeedItem item;
        item.id = id;
        item.feedID = id % 40;
        item.title = QStringLiteral("Article %1: a field guide to repairable keyboards and quiet machines").arg(id);
        item.content = QStringLiteral("<p>The first prototypes looked like a school project. Engineers talk less "
                                      "about speed and more about how long things last. Most cost sits in testing.</p>");
        item.feedTitle = QStringLiteral("Feed %1").arg(item.feedID);
        item.publishedAt = QDateTime(QDate(2026, 12, 1), QTime(8, 0), Qt::UTC).addSecs(-id * 600);
        page.items.push_back(item);
    }
    page.hasMore = index + 1 < pageCount;
    if (page.hasMore)
        page.nextCursor = QStringLiteral("page-%1").arg(index + 1);
    return page;
}

// Titles in a plain list: what a view costs with nothing of ours behind it. Its rows can be
// given the list's size, so that both scroll as far.
class BareRows : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_titles.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            return m_titles[size_t(index.row())];
        if (role == Qt::SizeHintRole && m_rowSize.isValid())
            return m_rowSize;
        return {};
    }
    void setRowSize(QSize size)
    {
        Q_EMIT layoutAboutToBeChanged();
        m_rowSize = size;
        Q_EMIT layoutChanged();
    }
    void append(const FeedItemsPage& page)
    {
        beginInsertRows(QModelIndex(), int(m_titles.size()), int(m_titles.size() + page.items.size()) - 1);
        for (const FeedItem& item : page.items)
            m_titles.push_back(item.title);
        endInsertRows();
    }

private:
    std::vector<QString> m_titles;
    QSize m_rowSize;
};

// The state over fake roles whose pages the benchmark hands over, the list, and the bare
// view beside it.
class Bench {
public:
    Bench()
        : m_api(std::make_unique<FakeAPITransport>(), std::make_unique<FakeAPICredentials>(),
              [] { return QUrl(QStringLiteral("https://api.quenlark.test/")); })
    {
        m_posts.postsCall.answer = m_pages.answerer();
        AppState::Collaborators collaborators;
        collaborators.api = &m_api;
        collaborators.navigationAPI = &m_navigation;
        collaborators.postsAPI = &m_posts;
        collaborators.savedSearchAPI = &m_savedSearches;
        collaborators.hasSession = [] { return true; };
        state = std::make_unique<AppState>(std::move(collaborators));
        list = new ItemListViewController(state.get());
        bare = new QListView;
        bare->setModel(&bareRows);
        bare->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Both as wide, whatever their contents ask for.
        list->setFixedWidth(780);
        bare->setFixedWidth(780);
        auto* layout = new QHBoxLayout(&frame);
        layout->addWidget(list);
        layout->addWidget(bare);
        frame.resize(1600, 900);
        frame.show();
        QApplication::processEvents();
    }

    ~Bench()
    {
        m_pages.cancelPending();
        QApplication::processEvents();
    }

    // Hands over page `index` to the request the state (or the list) has made for it.
    void answer(int index)
    {
        if (m_pages.pendingCount() == 0)
            detach(state->loadMoreItems());
        m_pages.succeed(m_pages.count() - 1, articlePage(index));
    }

    std::unique_ptr<AppState> state;
    BareRows bareRows;
    QWidget frame;
    ItemListViewController* list;
    QListView* bare;

private:
    APIClient m_api;
    testing_support::FakeNavigationAPI m_navigation;
    testing_support::FakePostsAPI m_posts;
    testing_support::FakeSavedSearchAPI m_savedSearches;
    testing_support::HeldAnswers<FeedItemsPage> m_pages;
};

// Scrolls `view` from top to bottom a screen at a time.
Timing scrollThrough(QAbstractItemView& view, Timing& longest)
{
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    Timing total;
    while (bar->value() < bar->maximum()) {
        const Timing step = timed([&] { bar->setValue(bar->value() + bar->pageStep()); });
        total.totalMs += step.totalMs;
        longest.longestStepMs = std::max(longest.longestStepMs, step.longestStepMs);
        longest.longestWorkMs = std::max(longest.longestWorkMs, step.longestWorkMs);
    }
    return total;
}

void PageAppendAndFullScroll(benchmark::State& run)
{
    Timing longest;
    std::vector<double> appends;
    double appendTotal = 0;
    double bareAppendTotal = 0;
    double scrollTotal = 0;
    double bareScrollTotal = 0;
    for (auto _ : run) {
        double iterationMs = 0;
        Bench bench;
        bench.state->setSelection(SidebarSelection::channel(1));
        QApplication::processEvents();
        for (int index = 0; index < pageCount; ++index) {
            const FeedItemsPage page = articlePage(index);
            bareAppendTotal += timed([&] { bench.bareRows.append(page); }).totalMs;
            const Timing step = timed([&] { bench.answer(index); });
            appends.push_back(step.totalMs);
            appendTotal += step.totalMs;
            iterationMs += step.totalMs;
            longest.longestStepMs = std::max(longest.longestStepMs, step.longestStepMs);
            longest.longestWorkMs = std::max(longest.longestWorkMs, step.longestWorkMs);
        }
        if (bench.list->tableView()->model()->rowCount() != pageCount * pageSize) {
            run.SkipWithError("not every page reached the list");
            return;
        }
        // The list's rows are all alike: the bare rows take the size of its first.
        bench.bareRows.setRowSize(bench.list->tableView()->visualRect(bench.list->model().index(0)).size());
        QApplication::processEvents();
        Timing ignored;
        bareScrollTotal += scrollThrough(*bench.bare, ignored).totalMs;
        const Timing scroll = scrollThrough(*bench.list->tableView(), longest);
        scrollTotal += scroll.totalMs;
        run.SetIterationTime((iterationMs + scroll.totalMs) / 1000);
    }
    std::sort(appends.begin(), appends.end());
    run.counters["longest_stall_ms"] = longest.longestStepMs;
    run.counters["longest_gui_work_ms"] = longest.longestWorkMs;
    run.counters["page_append_median_ms"] = appends[appends.size() / 2];
    run.counters["page_append_max_ms"] = appends.back();
    run.counters["append_over_bare"] = appendTotal / bareAppendTotal;
    run.counters["scroll_ms"] = scrollTotal / double(run.iterations());
    run.counters["bare_scroll_ms"] = bareScrollTotal / double(run.iterations());
    run.counters["over_bare"] = scrollTotal / bareScrollTotal;
}

BENCHMARK(PageAppendAndFullScroll)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
