// The sidebar and the feed filter pane with 200 channels, 5,000 feeds and 50 saved searches:
// how long they take to rebuild after "QuenlarkChannelsChanged" (the latest posts selected,
// so that the pane lists every feed) and to follow a new selection, beside a bare model reset
// of the same rows in the same kinds of view. A step is the change itself or one of the
// event-loop turns after it, in which the views lay out and repaint; the longest step of the
// sidebar and the pane is reported as the stall (on a busy machine other processes add to it)
// and the most CPU time the GUI thread used in one step as its work.
// Goals: a rebuild under twice the bare reset; no step above 16 ms.

#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/NotificationNames.h"
#include "StepTiming.h"
#include "UI/MainWindow/FeedFilterViewController.h"
#include "UI/Sidebar/SidebarViewController.h"
#include "support/FakeAPICredentials.h"
#include "support/FakeAPITransport.h"
#include "support/FakeNavigationAPI.h"
#include "support/FakePostsAPI.h"
#include "support/FakeSavedSearchAPI.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListView>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

constexpr int channelCount = 200;
constexpr int subscribedCount = 50;
constexpr int feedsPerChannel = 25;
constexpr int savedSearchCount = 50;

using testing_support::returning;

// An application state whose service roles answer at once from generated navigation data.
class BenchState {
public:
    BenchState()
        : m_api(std::make_unique<FakeAPITransport>(),
              std::make_unique<FakeAPICredentials>(),
              [] { return QUrl(QStringLiteral("https://api.quenlark.test/")); })
    {
        std::vector<Channel> channels;
        std::vector<Feed> feeds;
        for (qint64 c = 1; c <= channelCount; ++c) {
            Channel channel;
            channel.id = c;
            channel.name = QStringLiteral("Channel %1").arg(c);
            channel.isOwner = c > subscribedCount;
            channels.push_back(channel);
            for (qint64 f = 0; f < feedsPerChannel; ++f) {
                Feed feed;
                feed.id = c * 1000 + f;
                feed.channelID = c;
                feed.title = QStringLiteral("Feed %1 of channel %2").arg(f).arg(c);
                feeds.push_back(feed);
            }
        }
        SavedSearchList searches;
        for (qint64 s = 1; s <= savedSearchCount; ++s) {
            SavedSearch search;
            search.id = s;
            search.query = QStringLiteral("search %1").arg(s);
            search.newCount = s % 3;
            searches.searches.push_back(search);
        }
        m_navigation.channelsCall.answer = returning(channels);
        // All feeds, or those of one channel.
        m_navigation.feedsCall.answer = [feeds](std::optional<qint64> channelID) -> QCoro::Task<std::vector<Feed>> {
            std::vector<Feed> listed;
            std::copy_if(feeds.begin(), feeds.end(), std::back_inserter(listed),
                [&](const Feed& feed) { return !channelID || feed.channelID == *channelID; });
            co_return listed;
        };
        m_posts.postsCall.answer = returning(FeedItemsPage());
        m_savedSearches.savedSearchesCall.answer = returning(searches);

        AppState::Collaborators collaborators;
        collaborators.api = &m_api;
        collaborators.navigationAPI = &m_navigation;
        collaborators.postsAPI = &m_posts;
        collaborators.savedSearchAPI = &m_savedSearches;
        collaborators.hasSession = [] { return true; };
        state = std::make_unique<AppState>(std::move(collaborators));
        settle(state->loadChannels());
        settle(state->loadSavedSearches());
    }

    std::unique_ptr<AppState> state;

private:
    static void settle(QCoro::Task<void> task)
    {
        bool done = false;
        auto waiting = [](QCoro::Task<void> work, bool& finished) -> QCoro::Task<void> {
            co_await std::move(work);
            finished = true;
        };
        auto runner = waiting(std::move(task), done);
        while (!done)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }

    APIClient m_api;
    testing_support::FakeNavigationAPI m_navigation;
    testing_support::FakePostsAPI m_posts;
    testing_support::FakeSavedSearchAPI m_savedSearches;
};

// Rows as plain titles: what a view costs with nothing of ours behind it.
class BareRows : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(m_titles.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_titles[size_t(index.row())]) : QVariant();
    }
    void reset(std::vector<QString> titles)
    {
        beginResetModel();
        m_titles = std::move(titles);
        endResetModel();
    }

private:
    std::vector<QString> m_titles;
};

std::vector<QString> sidebarTitles(const AppState& state)
{
    std::vector<QString> titles { QStringLiteral("Your Front Page"), QStringLiteral("Bookmarks"),
        QStringLiteral("Highlights"), QStringLiteral("Channels"), QStringLiteral("Subscriptions"),
        QStringLiteral("Saved Searches") };
    for (const Channel& channel : state.channels())
        titles.push_back(channel.name);
    for (const SavedSearch& search : state.savedSearches())
        titles.push_back(search.query);
    return titles;
}

std::vector<QString> paneTitles(const AppState& state)
{
    std::vector<QString> titles { QStringLiteral("All feeds") };
    for (const Feed& feed : state.allFeeds())
        titles.push_back(feed.title);
    return titles;
}

// The sidebar and the filter pane and, beside them in the same window, plain views of the
// bare rows.
struct Window {
    explicit Window(AppState& state)
        : sidebar(new SidebarViewController(state))
        , pane(new FeedFilterViewController(&state, signedOut()))
        , bareSidebar(new QTreeView)
        , barePane(new QListView)
    {
        bareSidebar->setModel(&bareSidebarRows);
        bareSidebar->setUniformRowHeights(true);
        barePane->setModel(&barePaneRows);
        barePane->setUniformItemSizes(true);
        auto* layout = new QHBoxLayout(&frame);
        for (QWidget* view : { static_cast<QWidget*>(sidebar), static_cast<QWidget*>(pane),
                 static_cast<QWidget*>(bareSidebar), static_cast<QWidget*>(barePane) })
            layout->addWidget(view);
        frame.resize(1200, 800);
        frame.show();
        QApplication::processEvents();
    }

    // No collection sources to load.
    static FeedFilterViewController::Sources signedOut()
    {
        FeedFilterViewController::Sources sources;
        sources.isSignedIn = [] { return false; };
        return sources;
    }

    void resetBareRows(const AppState& state)
    {
        bareSidebarRows.reset(sidebarTitles(state));
        barePaneRows.reset(paneTitles(state));
    }

    BareRows bareSidebarRows;
    BareRows barePaneRows;
    QWidget frame;
    SidebarViewController* sidebar;
    FeedFilterViewController* pane;
    QTreeView* bareSidebar;
    QListView* barePane;
};

// The longest of our steps: the bare views are only the yardstick of a ratio.
void report(benchmark::State& run, const Timing& longest)
{
    run.counters["longest_stall_ms"] = longest.longestStepMs;
    run.counters["longest_gui_work_ms"] = longest.longestWorkMs;
}

void keepLongest(Timing& longest, const Timing& step)
{
    longest.longestStepMs = std::max(longest.longestStepMs, step.longestStepMs);
    longest.longestWorkMs = std::max(longest.longestWorkMs, step.longestWorkMs);
}

// Each turn resets the bare rows and then rebuilds the sidebar and the pane, so that both meet
// the same load of the machine; the rebuild's time is the benchmark's.
void RebuildAfterChannelsChanged(benchmark::State& run)
{
    BenchState data;
    data.state->setSelection(SidebarSelection::latest());
    Window window(*data.state);
    Timing longest;
    double bareTotal = 0;
    double rebuildTotal = 0;
    for (auto _ : run) {
        const Timing bare = timed([&] { window.resetBareRows(*data.state); });
        const Timing rebuild = timed([] { NotificationCenter::shared().post(NotificationName::channelsChanged); });
        run.SetIterationTime(rebuild.totalMs / 1000);
        bareTotal += bare.totalMs;
        rebuildTotal += rebuild.totalMs;
        keepLongest(longest, rebuild);
    }
    report(run, longest);
    run.counters["bare_reset_ms"] = bareTotal / double(run.iterations());
    run.counters["rebuild_over_bare"] = rebuildTotal / bareTotal;
}

void ApplySelection(benchmark::State& run)
{
    BenchState data;
    Window window(*data.state);
    Timing longest;
    qint64 channel = subscribedCount + 1;
    for (auto _ : run) {
        channel = channel == channelCount ? subscribedCount + 1 : channel + 1;
        const Timing selection = timed([&] { data.state->setSelection(SidebarSelection::channel(channel)); });
        run.SetIterationTime(selection.totalMs / 1000);
        keepLongest(longest, selection);
    }
    report(run, longest);
}

BENCHMARK(RebuildAfterChannelsChanged)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ApplySelection)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
