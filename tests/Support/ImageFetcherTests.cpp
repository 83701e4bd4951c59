/*
 * Runs ImageFetcher against real sockets on this machine to pin down which responses yield a body,
 * where the size limit falls, which thread does the work and what becomes of fetches when their
 * fetcher is destroyed. Each fetch gives a future of an optional body, which a test awaits through
 * a small coroutine or polls until it is finished.
 */
#include "support/Await.h"
#include "support/StaticHttpServer.h"

#include "Support/ImageFetcher.h"

#include <QCoro/QCoroFuture>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>

using testing_support::await;
using testing_support::waitUntil;

namespace {

using Body = std::optional<QByteArray>;

// Turns the future into a QCoro task for await. Taking the future by value gives the coroutine its
// own handle while it is suspended.
QCoro::Task<Body> bodyOf(QFuture<Body> fetching)
{
    co_return co_await fetching;
}

QNetworkRequest plainRequest(const QUrl& url)
{
    return QNetworkRequest(url);
}

// Notes the thread that creates each request.
class ThreadNotingSession : public QNetworkAccessManager {
public:
    // Atomic because the requesting thread writes it and the test reads it from its own.
    std::atomic<QThread*> requestThread = nullptr;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        requestThread = QThread::currentThread();
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

TEST(ImageFetcher, GivesTheBodiesOfSuccessfulResponsesOnly)
{
    StaticHttpServer server;
    server.serve(QStringLiteral("/ok"), { "picture bytes", "image/png" });
    server.serve(QStringLiteral("/empty"), { "", "image/png", 204 });
    server.serve(QStringLiteral("/missing"), { "no such picture", "text/plain", 404 });
    server.serve(QStringLiteral("/broken"), { "server error", "text/plain", 500 });
    // Listening briefly obtains a port number from the system; once the socket is closed, a
    // connection to that port is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/a.png").arg(closed.serverPort()));
    closed.close();

    // The 204 case expects an engaged optional with no bytes, which differs from std::nullopt: an
    // empty success is still a success.
    const struct {
        QUrl url;
        Body expected;
    } cases[] = {
        { server.url(QStringLiteral("/ok")), QByteArray("picture bytes") },
        { server.url(QStringLiteral("/empty")), QByteArray() },
        { server.url(QStringLiteral("/missing")), std::nullopt },
        { server.url(QStringLiteral("/broken")), std::nullopt },
        { refused, std::nullopt },
    };
    ImageFetcher fetcher(std::make_unique<QNetworkAccessManager>(), plainRequest, 1024);
    for (const auto& c : cases)
        EXPECT_EQ(await(bodyOf(fetcher.fetch(c.url))), c.expected) << c.url.toString().toStdString();
}

TEST(ImageFetcher, CutsOffBodiesOverTheLimit)
{
    StaticHttpServer server;
    // The limit is inclusive: with 100 allowed, 100 bytes arrive whole, while 101 give no body
    // rather than the first 100.
    server.serve(QStringLiteral("/limit"), { QByteArray(100, 'a'), "image/png" });
    server.serve(QStringLiteral("/over"), { QByteArray(101, 'a'), "image/png" });
    ImageFetcher fetcher(std::make_unique<QNetworkAccessManager>(), plainRequest, 100);
    EXPECT_EQ(await(bodyOf(fetcher.fetch(server.url(QStringLiteral("/limit"))))), QByteArray(100, 'a'));
    EXPECT_EQ(await(bodyOf(fetcher.fetch(server.url(QStringLiteral("/over"))))), std::nullopt);
}

TEST(ImageFetcher, RequestsAreSetUpAndSentOffTheCallersThread)
{
    StaticHttpServer server;
    server.serve(QStringLiteral("/a"), { "a", "image/png" });
    auto session = std::make_unique<ThreadNotingSession>();
    ThreadNotingSession* noting = session.get();
    std::atomic<QThread*> setUpThread = nullptr;
    ImageFetcher fetcher(std::move(session), [&setUpThread](const QUrl& url) {
        setUpThread = QThread::currentThread();
        return QNetworkRequest(url);
    }, 1024);
    EXPECT_EQ(await(bodyOf(fetcher.fetch(server.url(QStringLiteral("/a"))))), QByteArray("a"));
    // The null check is needed because a thread that was never noted would also differ from the
    // current one.
    for (QThread* thread : { setUpThread.load(), noting->requestThread.load() }) {
        EXPECT_NE(thread, nullptr);
        EXPECT_NE(thread, QThread::currentThread());
    }
}

TEST(ImageFetcher, FetchesStillRunningAtTheEndFail)
{
    // A server that takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/slow.png").arg(silent.serverPort()));
    auto fetcher = std::make_unique<ImageFetcher>(std::make_unique<QNetworkAccessManager>(), plainRequest, 1024);
    QFuture<Body> answered = fetcher->fetch(url);
    // The connection shows that the first fetch is under way. The second is asked for right before
    // the fetcher goes, with no wait between.
    ASSERT_TRUE(waitUntil([&] { return silent.hasPendingConnections(); }));
    QFuture<Body> queued = fetcher->fetch(url);
    fetcher.reset();
    for (QFuture<Body>* future : { &answered, &queued }) {
        // result() blocks on an unfinished future, so this bounded wait keeps a stuck fetch from
        // hanging the test.
        ASSERT_TRUE(waitUntil([&] { return future->isFinished(); }, 2000));
        EXPECT_EQ(future->result(), std::nullopt);
    }
}

} // namespace
