// The memory benchmark: the signed-in application with the demo data of the local service,
// idle, beside a bare Qt Widgets window of the same size listing the same sidebar rows; both
// start together and are measured after the same idle time (30 seconds unless given), from
// /proc/<pid>/smaps_rollup.
// - `tree_footprint_mib`: the application's resident size plus the private memory of every
//   process it started (the web engine's zygote and renderer). A regression bound: at most
//   1.05 times 193 MiB, its value when the bound was set (Release, offscreen).
// - `own_heap_over_bare`: the application's anonymous memory (its heaps, the allocator's
//   arenas, stacks) over the bare window's. Goal: at most 5.
// The earlier bound of 3.0 on the ratio of the resident sizes is retired: the reader engine's
// idle warm-up, chosen for a quick first article, maps the web engine's libraries, which no
// bare window matches; the footprint of the whole tree bounds what it costs instead.
// Exits with 1 when either figure is above its bound.
// Usage: bench_idle_memory [seconds idle, default 30]

#include "LocalService.h"
#include "ProcessMemory.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr double ownHeapGoal = 5.0;
constexpr double treeFootprintBoundMiB = 1.05 * 193;
constexpr int startTimeoutMs = 60000;

using process_memory::Sizes;

QJsonObject demoFile(const QString& name)
{
    QFile file(QStringLiteral(QUENLARK_DEMO_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo data cannot be read: " + name.toStdString());
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The sidebar's rows for the demo user: the fixed rows, then the groups of channels the user
// owns, channels the user subscribes to and saved searches.
QStringList demoSidebarRows()
{
    QStringList rows {QStringLiteral("Your Front Page"), QStringLiteral("Bookmarks"), QStringLiteral("Highlights"),
        QStringLiteral("Channels")};
    const QJsonObject channels = demoFile(QStringLiteral("channels.json"));
    const QString user = demoFile(QStringLiteral("user.json")).value(QStringLiteral("username")).toString();
    const QJsonArray subscribed = channels.value(QStringLiteral("subscribed")).toArray();
    QStringList subscriptions {QStringLiteral("Subscriptions")};
    for (const QJsonValue& value : channels.value(QStringLiteral("channels")).toArray()) {
        const QJsonObject channel = value.toObject();
        const QString name = channel.value(QStringLiteral("name")).toString();
        if (channel.value(QStringLiteral("owner")).toString() == user)
            rows.append(name);
        else if (subscribed.contains(channel.value(QStringLiteral("id"))))
            subscriptions.append(name);
    }
    rows.append(subscriptions);
    rows.append(QStringLiteral("Saved Searches"));
    for (const QJsonValue& search : demoFile(QStringLiteral("saved-searches.json")).value(QStringLiteral("saved_searches")).toArray())
        rows.append(search.toObject().value(QStringLiteral("query")).toString());
    return rows;
}

// Starts `program` and waits for its line "shown".
std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    while (!process->canReadLine()) {
        if (!process->waitForReadyRead(startTimeoutMs))
            throw std::runtime_error(program.toStdString() + " did not show its window");
    }
    if (process->readLine().trimmed() != "shown")
        throw std::runtime_error(program.toStdString() + " said something else than \"shown\"");
    return process;
}

// The sizes of a process that is still running.
Sizes sizesOf(const QProcess& process)
{
    const Sizes sizes = process_memory::of(process.processId());
    if (sizes.rssMiB == 0)
        throw std::runtime_error("smaps_rollup cannot be read");
    return sizes;
}

void stop(QProcess& process)
{
    process.kill();
    process.waitForFinished();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString folder = QCoreApplication::applicationDirPath();

    try {
        LocalService service;
        if (!service.start())
            throw std::runtime_error("the local service did not start");
        const std::unique_ptr<QProcess> quenlark
            = start(folder + QStringLiteral("/bench_app_idle"), {service.baseUrl().toString()}, environment);
        const std::unique_ptr<QProcess> bare
            = start(folder + QStringLiteral("/bench_bare_window"), QStringList {QStringLiteral("--stay")} + demoSidebarRows(), environment);
        QThread::sleep(idleSeconds);
        const Sizes ours = sizesOf(*quenlark);
        const Sizes yardstick = sizesOf(*bare);
        const double footprint = process_memory::footprintOfTree(quenlark->processId());
        const double bareFootprint = process_memory::footprintOfTree(bare->processId());
        stop(*quenlark);
        stop(*bare);

        const double ownHeapRatio = ours.anonymousMiB / yardstick.anonymousMiB;
        std::printf("Memory after %d s idle, offscreen (MiB):       Rss     Pss    Anon   Tree\n", idleSeconds);
        std::printf("  bare Qt Widgets window with the sidebar's rows %6.1f  %6.1f  %6.1f %6.1f\n", yardstick.rssMiB,
            yardstick.pssMiB, yardstick.anonymousMiB, bareFootprint);
        std::printf("  Quenlark, signed in, demo data              %6.1f  %6.1f  %6.1f %6.1f\n", ours.rssMiB, ours.pssMiB,
            ours.anonymousMiB, footprint);
        std::printf("  Rss ratio %.2f, Pss ratio %.2f\n", ours.rssMiB / yardstick.rssMiB, ours.pssMiB / yardstick.pssMiB);
        std::printf("tree_footprint_mib %.1f (bound: at most %.1f)\n", footprint, treeFootprintBoundMiB);
        std::printf("own_heap_over_bare %.2f (goal: at most %.1f)\n", ownHeapRatio, ownHeapGoal);
        return ownHeapRatio <= ownHeapGoal && footprint <= treeFootprintBoundMiB ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_idle_memory: %s\n", error.what());
        return 2;
    }
}
