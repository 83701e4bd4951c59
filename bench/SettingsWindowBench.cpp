// The settings window: opening it the first time (the window and every pane made, the General
// pane built and painted), opening it again once it was closed, and switching between its
// panes, beside opening an empty QDialog of the same size in the same turns. A step is the
// action itself or one of the event-loop turns after it, in which the window lays out and
// paints; the longest step is reported as the stall.
// Goals: the first opening under 100 ms, a later one under 16 ms, no pane switch step above
// 16 ms.

#include "Platform/UserDefaults.h"
#include "StepTiming.h"
#include "UI/Settings/SettingsWindowController.h"

#include <QApplication>
#include <QDialog>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

SettingsAccountSource benchAccount()
{
    return {[] { return std::optional<QString>(QStringLiteral("reader@example.com")); },
        [] { return std::optional<QString>(QStringLiteral("reader")); },
        [] { return std::optional<QString>(QStringLiteral("Ada Reader")); }, [] { return std::optional<QString>(); },
        [] { return std::optional<QString>(); }};
}

// The settings of the run in a folder of its own.
class BenchDefaults {
public:
    BenchDefaults()
        : m_defaults(m_dir.filePath(QStringLiteral("defaults.json")))
    {
        UserDefaults::setStandard(&m_defaults);
    }
    ~BenchDefaults() { UserDefaults::setStandard(nullptr); }

private:
    QTemporaryDir m_dir;
    UserDefaults m_defaults;
};

struct Totals {
    double ours = 0;
    double bare = 0;
    double longestStall = 0;
    double longestWork = 0;

    void add(const Timing& settings, const Timing& dialog)
    {
        ours += settings.totalMs;
        bare += dialog.totalMs;
        longestStall = std::max(longestStall, settings.longestStepMs);
        longestWork = std::max(longestWork, settings.longestWorkMs);
    }
    void report(benchmark::State& run) const
    {
        run.counters["over_bare"] = ours / std::max(bare, 1e-6);
        run.counters["settings_ms"] = ours / double(run.iterations());
        run.counters["bare_ms"] = bare / double(run.iterations());
        run.counters["longest_stall_ms"] = longestStall;
        run.counters["longest_gui_work_ms"] = longestWork;
    }
};

// A new settings window each turn, opened for the first time, beside a new empty dialog.
void FirstOpen(benchmark::State& run)
{
    BenchDefaults defaults;
    Totals totals;
    for (auto _ : run) {
        std::unique_ptr<SettingsWindowController> window;
        std::unique_ptr<QDialog> dialog;
        const Timing bare = timed([&] {
            dialog = std::make_unique<QDialog>();
            dialog->resize(760, 480);
            dialog->show();
        });
        const Timing settings = timed([&] {
            window = std::make_unique<SettingsWindowController>(nullptr, benchAccount());
            window->show();
        });
        run.SetIterationTime(settings.totalMs / 1000);
        totals.add(settings, bare);
    }
    totals.report(run);
}

// The same window closed and opened again, beside the same dialog.
void Reopen(benchmark::State& run)
{
    BenchDefaults defaults;
    SettingsWindowController window(nullptr, benchAccount());
    QDialog dialog;
    dialog.resize(window.size());
    window.show();
    dialog.show();
    QApplication::processEvents();
    Totals totals;
    for (auto _ : run) {
        window.hide();
        dialog.hide();
        QApplication::processEvents();
        const Timing bare = timed([&] { dialog.show(); });
        const Timing settings = timed([&] { window.show(); });
        run.SetIterationTime(settings.totalMs / 1000);
        totals.add(settings, bare);
    }
    totals.report(run);
}

// Every pane in toolbar order, each turn, in a new window, so that every turn also builds
// the panes' views; beside a dialog of the same size flipping as many empty pages.
void SwitchPanes(benchmark::State& run)
{
    BenchDefaults defaults;
    Totals totals;
    for (auto _ : run) {
        SettingsWindowController window(nullptr, benchAccount());
        QDialog dialog;
        dialog.resize(window.size());
        auto* pages = new QStackedWidget(&dialog);
        for (qsizetype page = 0; page < window.paneIdentifiers().size(); ++page)
            pages->addWidget(new QWidget);
        window.show();
        dialog.show();
        QApplication::processEvents();
        for (const QString& pane : window.paneIdentifiers()) {
            const Timing bare = timed([&] { pages->setCurrentIndex((pages->currentIndex() + 1) % pages->count()); });
            const Timing settings = timed([&] { window.selectPane(pane); });
            totals.add(settings, bare);
        }
    }
    totals.report(run);
}

} // namespace

BENCHMARK(FirstOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);
BENCHMARK(Reopen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(5);
BENCHMARK(SwitchPanes)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);
