#include "LocalService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

// Runs the local service until the process is killed.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quenlark-local-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The Quenlark service on 127.0.0.1, in memory, with demo data."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on."),
        QStringLiteral("port"), QStringLiteral("18081"));
    const QCommandLineOption lifetimeOption(QStringLiteral("access-token-lifetime"),
        QStringLiteral("Seconds an access token lives."), QStringLiteral("seconds"), QStringLiteral("3600"));
    parser.addOption(portOption);
    parser.addOption(lifetimeOption);
    parser.process(app);

    bool portOk = false;
    bool lifetimeOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    const int lifetime = parser.value(lifetimeOption).toInt(&lifetimeOk);
    if (!portOk || port > 65535 || !lifetimeOk || lifetime < 0) {
        std::fprintf(stderr, "quenlark-local-service: the port must be 0 to 65535 and the lifetime a number of seconds\n");
        return 2;
    }

    LocalService service;
    service.setAccessTokenLifetime(lifetime);
    if (!service.start(quint16(port)))
        return 1;
    std::printf("%s\n", qPrintable(service.baseUrl().toString()));
    std::fflush(stdout);
    return app.exec();
}
