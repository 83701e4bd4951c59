// Plants one leak in code run the way the application runs its own: in a slot, a timer, a
// coroutine resumed by a network reply or by the answer of a web page's script (which reaches
// our code through PageScriptCall). Run under the leak checker with the project's
// suppressions, each must be reported (tools/sanitize-probe-test.sh): a suppression that hides
// it would hide ours too.
#include "Reader/Web/PageScriptCall.h"

#include <QApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <cstdio>
#include <cstring>

namespace {

// Leaks a block and keeps no pointer to it anywhere.
[[gnu::noinline]] void plantLeak()
{
    char* block = new char[4096];
    std::memset(block, 0x5a, 4096);
    std::fprintf(stderr, "planted a leak at %p\n", static_cast<void*>(block + 1));
}

// Suspends until a local server's answer arrives, then leaks.
QCoro::Task<void> leakAfterReply(QNetworkAccessManager& network, QUrl url)
{
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    co_await qCoro(reply).waitForFinished();
    reply->deleteLater();
    plantLeak();
    QApplication::quit();
}

// Suspends until the page's script has answered, then leaks.
QCoro::Task<void> leakAfterScript(QWebEnginePage& page)
{
    QCoro::Task<QVariant> answering = PageScriptCall::evaluate(page, QStringLiteral("6 * 7"));
    const QVariant answer = co_await std::move(answering);
    if (answer.toInt() == 42)
        plantLeak();
    QApplication::quit();
}

class Signaller : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString where = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    Signaller signaller;
    QNetworkAccessManager network;
    QTcpServer server;
    std::unique_ptr<QWebEnginePage> page;
    if (where == QLatin1String("slot")) {
        QObject::connect(&signaller, &Signaller::fired, [] {
            plantLeak();
            QApplication::quit();
        });
        QTimer::singleShot(0, &signaller, &Signaller::fired);
    } else if (where == QLatin1String("timer")) {
        QTimer::singleShot(10, [] {
            plantLeak();
            QApplication::quit();
        });
    } else if (where == QLatin1String("reply")) {
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [&server] {
            QTcpSocket* client = server.nextPendingConnection();
            QObject::connect(client, &QTcpSocket::readyRead, client, [client] {
                client->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
                client->disconnectFromHost();
            });
        });
        leakAfterReply(network, QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort())));
    } else if (where == QLatin1String("script")) {
        page = std::make_unique<QWebEnginePage>();
        QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&page](bool) { leakAfterScript(*page); });
        page->setHtml(QStringLiteral("<p>probe</p>"));
    } else {
        std::fprintf(stderr, "usage: leak-probe slot|timer|reply|script\n");
        return 2;
    }
    const int status = QApplication::exec();
    page.reset();
    return status;
}

#include "main.moc"
