/*
 * Starts the local service from command-line options and keeps it running in Qt's event loop.
 * Options are parsed and checked first, then the service is configured and started, and only then
 * are the signal handlers installed and the address printed. A signal reaches the loop through a
 * pipe: the handler writes a byte, a notifier sees it and quits the application. The exit code is
 * 2 for bad options and 1 when the service can't start.
 */
#include "LocalService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {
// Read end first, write end second; global because a signal handler receives no context of its
// own.
int signalPipe[2] = { -1, -1 };

void onSignal(int)
{
    // Only write() is called here, since Qt functions are not async-signal-safe. The byte's value
    // is irrelevant: its arrival is the message.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGINT and SIGTERM end the event loop instead of the process, so that the service stops
// cleanly and writes what changed to its state file.
void quitOnSignals(QCoreApplication& app)
{
    // The pipe must exist before the handlers that write to it. Without one, both signals keep
    // their default action and end the process.
    if (::pipe(signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are resumed where possible rather than failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
} // namespace

// Runs the local service until the process is stopped.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quenlark-local-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Quenlark service on 127.0.0.1, with demo data."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on."),
        QStringLiteral("port"), QStringLiteral("18081"));
    const QCommandLineOption lifetimeOption(QStringLiteral("access-token-lifetime"),
        QStringLiteral("Seconds an access token lives."), QStringLiteral("seconds"), QStringLiteral("3600"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
        QStringLiteral("The file that keeps sign-ins and changes between runs."), QStringLiteral("file"),
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("quenlark-local-service/state.json")));
    const QCommandLineOption freshOption(QStringLiteral("fresh"),
        QStringLiteral("Start from the demo data and keep nothing: no state file is read or written."));
    parser.addOption(portOption);
    parser.addOption(lifetimeOption);
    parser.addOption(stateOption);
    parser.addOption(freshOption);
    parser.process(app);

    bool portOk = false;
    bool lifetimeOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const int lifetime = parser.value(lifetimeOption).toInt(&lifetimeOk);
    // Text such as "abc" or "-1" fails the port's conversion, while "70000" converts and is caught
    // by the range test. A lifetime of 0 is accepted.
    if (!portOk || port > 65535 || !lifetimeOk || lifetime < 0) {
        std::fprintf(stderr, "quenlark-local-service: the port must be 0 to 65535 and the lifetime a number of seconds\n");
        return 2;
    }

    LocalService service;
    service.setAccessTokenLifetime(lifetime);
    if (!parser.isSet(freshOption))
        service.setStateFile(parser.value(stateOption));
    if (!service.start(quint16(port)))
        return 1;
    // A signal that comes before exec() is not lost: its byte waits in the pipe until the loop
    // runs.
    quitOnSignals(app);
    std::printf("%s\n", qPrintable(service.baseUrl().toString()));
    // Output to a pipe or file is buffered, so without the flush a program waiting for the address
    // might not see it while the service runs.
    std::fflush(stdout);
    return app.exec();
}
