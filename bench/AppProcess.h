#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <map>
#include <stdexcept>
#include <string>

// For the benchmarks that run the application as a process of its own and read its lines.
namespace app_process {

// Every folder the application uses lies in `home`, for this run alone; it draws off screen,
// and its web engine runs without the sandbox that root is refused.
inline QProcessEnvironment environment(const QString& home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    return environment;
}

// The process's next line, trimmed. The benchmark's own event loop runs meanwhile, so that a
// local service of this process answers the application. Throws when none came in `timeoutMs`.
inline QByteArray nextLine(QProcess& process, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!process.canReadLine()) {
        if (clock.elapsed() > timeoutMs || process.state() == QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            throw std::runtime_error("the application stopped answering");
        }
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return process.readLine().trimmed();
}

// The process's lines "name value" up to "done", each figure under its name. Throws when it
// wrote "failed <why>" or stopped answering.
inline std::multimap<QByteArray, double> figures(QProcess& process, int timeoutMs)
{
    std::multimap<QByteArray, double> figures;
    for (;;) {
        const QByteArray line = nextLine(process, timeoutMs);
        if (line == "done")
            return figures;
        if (line.startsWith("failed ")) {
            process.kill();
            process.waitForFinished();
            throw std::runtime_error("the application failed: " + line.mid(7).toStdString());
        }
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            figures.emplace(line.left(space), line.mid(space + 1).toDouble());
    }
}

// The first figure named `name`; throws when there is none.
inline double figure(const std::multimap<QByteArray, double>& figures, const char* name)
{
    const auto found = figures.find(name);
    if (found == figures.end())
        throw std::runtime_error(std::string("the application did not report ") + name);
    return found->second;
}

// Waits for the process to end by itself, as long as `timeoutMs`, then ends it; then lets
// `settleMs` pass, for the processes it started to leave the machine too.
inline void finish(QProcess& process, int timeoutMs, int settleMs = 1000)
{
    QElapsedTimer clock;
    clock.start();
    while (process.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    clock.restart();
    while (clock.elapsed() < settleMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

} // namespace app_process
