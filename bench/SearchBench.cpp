// Search while typing: matching the person's 200 channels and 5,000 feeds against each
// keystroke's query (the lists indexed once, when they arrive), beside a bare QSortFilterProxyModel filtering the same names with the
// same text; and the search sheet redrawing 200 result rows on each keystroke, beside a bare
// list view reset with the same 200 titles. Steps are timed with the event-loop turns after
// them, in which the views lay out and repaint.
// Goals: matching at most 2 ms per keystroke and at most twice the bare filter; no GUI-thread
// step above 16 ms while typing.

#include "Networking/APIClient.h"
#include "State/AppState.h"
#include "State/ArticleSearchState.h"
#include "StepTiming.h"
#include "UI/Search/ArticleSearchViewController.h"
#include "support/FakeAPICredentials.h"
#include "support/FakeAPITransport.h"
#include "support/FakeArticleSearchAPI.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <benchmark/benchmark.h>

namespace {

constexpr int channelCount = 200;
constexpr int feedCount = 5000;
constexpr int resultCount = 200;
// Its 15 characters make 15 queries for each benchmark iteration, so a longer text means more
// keystrokes per run. The lower case matters too, since the generated names start with a capital.
const QString typed = QStringLiteral("harbour tide 12");

std::vector<Channel> benchChannels()
{
    std::vector<Channel> channels;
    for (qint64 c = 1; c <= channelCount; ++c) {
        Channel channel;
        channel.id = c;
        channel.name = QStringLiteral("Harbour channel %1").arg(c);
        channels.push_back(channel);
    }
    return channels;
}

std::vector<Feed> benchFeeds()
{
    std::vector<Feed> feeds;
    for (qint64 f = 1; f <= feedCount; ++f) {
        Feed feed;
        feed.id = f;
        // Spreads the feeds evenly and keeps each channel id within 1 to 200: feed 1 goes to
        // channel 2, feed 199 to channel 200, and feed 200 wraps round to channel 1, which gives
        // 25 feeds per channel.
        feed.channelID = 1 + f % channelCount;
        feed.title = QStringLiteral("Harbour tide tables %1").arg(f);
        feed.url = QStringLiteral("https://tides.example/%1.xml").arg(f);
        feeds.push_back(feed);
    }
    return feeds;
}

ArticleSearchPage benchResults()
{
    ArticleSearchPage page;
    page.page = 1;
    for (qint64 id = 1; id <= resultCount; ++id) {
        ArticleSearchResult result;
        result.article.id = id;
        result.article.title = QStringLiteral("The <mark>harbour</mark> at low tide, part %1").arg(id);
        result.article.feedTitle = QStringLiteral("Harbour Notes");
        // A fixed date keeps the rows the same from one run to the next.
        result.article.publishedAt = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
        result.snippet = QStringLiteral("Twice a day the <mark>tide</mark> leaves the <mark>harbour</mark> boats on the mud, "
                                        "and the town walks out to look at them.");
        page.items.push_back(result);
    }
    return page;
}

// Each keystroke's query: "h", "ha", … the whole text.
std::vector<QString> keystrokes()
{
    std::vector<QString> queries;
    // The bound includes the full length, so the last query is the whole text. Two of the
    // prefixes, of 8 and 13 characters, end in a space.
    for (qsizetype length = 1; length <= typed.size(); ++length)
        queries.push_back(typed.left(length));
    return queries;
}

void MatchWhileTyping(benchmark::State& run)
{
    // The lists are indexed when they arrive, as in the sheet; each keystroke then matches.
    testing_support::FakeArticleSearchAPI api;
    // The answers are set before the state starts, so that its first loads already find them.
    api.channelsCall.answer = testing_support::returning(benchChannels());
    api.feedsCall.answer = testing_support::returning(benchFeeds());
    api.frontPageCall.answer = testing_support::returning(FeedItemsPage());
    api.searchArticlesCall.answer = testing_support::returning(ArticleSearchPage());
    // The coroutine passed in finishes at once, so awaiting it adds no delay of its own.
    ArticleSearchState state(api, [](CancellationToken) -> QCoro::Task<void> { co_return; });
    state.start(std::nullopt, {}, {});
    // Lets work still queued by the start run before the lists are read below to fill the bare
    // model.
    QApplication::processEvents();

    QStringList names;
    for (const Channel& channel : state.channels())
        names.append(channel.name);
    for (const Feed& feed : state.feeds())
        names.append(feed.title);
    QStringListModel bareRows(names);
    QSortFilterProxyModel bare;
    bare.setSourceModel(&bareRows);
    // The proxy is case-sensitive by default, and then "har" would match none of the names, which
    // all begin with "Harbour".
    bare.setFilterCaseSensitivity(Qt::CaseInsensitive);

    const std::vector<QString> queries = keystrokes();
    double oursTotal = 0;
    double bareTotal = 0;
    double longest = 0;
    size_t matched = 0;
    for (auto _ : run) {
        for (const QString& query : queries) {
            QElapsedTimer clock;
            clock.start();
            bare.setFilterFixedString(query);
            // Counting the rows belongs to the timed part because the proxy builds its mapping
            // lazily: before the first count there may be nothing filtered to measure. With the
            // full lists, "harbour" keeps all 5,200 rows, "harbour t" only the 5,000 feeds, and
            // "harbour tide 1" none, as the digits follow "tables" in the titles.
            matched += size_t(bare.rowCount());
            bareTotal += double(clock.nsecsElapsed()) / 1e6;
            state.update(query, state.filters());
            // Restarted after the update, so that "ours" covers just the two matching calls.
            clock.restart();
            matched += state.matchingChannels().size();
            matched += state.matchingFeeds().size();
            const double ours = double(clock.nsecsElapsed()) / 1e6;
            oursTotal += ours;
            longest = std::max(longest, ours);
        }
    }
    // Uses the summed counts, so that the compiler can't drop the matching as dead code.
    benchmark::DoNotOptimize(matched);
    // With 10 iterations of 15 queries the totals are divided by 150.
    const double keystrokeCount = double(run.iterations()) * double(queries.size());
    run.counters["per_keystroke_ms"] = oursTotal / keystrokeCount;
    run.counters["longest_keystroke_ms"] = longest;
    run.counters["bare_per_keystroke_ms"] = bareTotal / keystrokeCount;
    run.counters["over_bare"] = oursTotal / bareTotal;
}

void TypeWith200Results(benchmark::State& run)
{
    APIClient client(std::make_unique<FakeAPITransport>(), std::make_unique<FakeAPICredentials>(),
        [] { return QUrl(QStringLiteral("https://api.quenlark.test/")); });
    AppState::Collaborators collaborators;
    // The collaborators hold plain pointers to the local client, which must outlive the
    // application state; declaring it first ensures that.
    collaborators.api = &client;
    collaborators.navigationAPI = &client;
    collaborators.postsAPI = &client;
    collaborators.savedSearchAPI = &client;
    collaborators.hasSession = [] { return true; };
    AppState app(std::move(collaborators));

    testing_support::FakeArticleSearchAPI api;
    api.channelsCall.answer = testing_support::returning(benchChannels());
    api.feedsCall.answer = testing_support::returning(benchFeeds());
    api.frontPageCall.answer = testing_support::returning(FeedItemsPage());
    api.searchArticlesCall.answer = testing_support::returning(benchResults());
    auto searchState = std::make_unique<ArticleSearchState>(api, [](CancellationToken) -> QCoro::Task<void> { co_return; });
    // The sheet takes over the search state, which still refers to the fake API above. Both that
    // and the application state are declared earlier and so destroyed after the sheet.
    ArticleSearchViewController sheet(app, std::move(searchState));
    sheet.announce = [](const QString&) {};
    sheet.show();

    QStringListModel bareRows;
    QListView bareList;
    bareList.setModel(&bareRows);
    bareList.resize(ArticleSearchViewController::sheetWidth, ArticleSearchViewController::sheetHeight);
    bareList.show();
    QStringList titles;
    for (const ArticleSearchResult& result : benchResults().items)
        titles.append(result.article.title);
    // Gets the first layout and paint of both windows out of the way, so that they don't count
    // towards the first keystroke.
    QApplication::processEvents();

    const std::vector<QString> queries = keystrokes();
    double longestStep = 0;
    double longestWork = 0;
    double oursTotal = 0;
    double bareTotal = 0;
    for (auto _ : run) {
        for (const QString& query : queries) {
            // The titles are the same each time, yet setting them resets the model, so the bare
            // list starts afresh on every keystroke.
            const Timing bare = timed([&] { bareRows.setStringList(titles); });
            const Timing ours = timed([&] {
                sheet.searchField()->setText(query);
                // QLineEdit emits this signal for edits by the user but not for setText, so typing
                // has to be imitated by emitting it here.
                Q_EMIT sheet.searchField()->textEdited(query);
            });
            bareTotal += bare.totalMs;
            oursTotal += ours.totalMs;
            longestStep = std::max(longestStep, ours.longestStepMs);
            longestWork = std::max(longestWork, ours.longestWorkMs);
        }
        // Goes back to an empty query outside the timed steps, so that each iteration starts
        // typing from "h" again.
        sheet.searchField()->clear();
        Q_EMIT sheet.searchField()->textEdited(QString());
        QApplication::processEvents();
    }
    // Stopped while the application state and the fake API it was built on are still alive.
    sheet.stop();
    run.counters["longest_stall_ms"] = longestStep;
    run.counters["longest_gui_work_ms"] = longestWork;
    run.counters["over_bare"] = oursTotal / bareTotal;
}

// The time the framework itself reports includes the bare model's work in both benchmarks, so
// compare the counters instead.
BENCHMARK(MatchWhileTyping)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeWith200Results)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
