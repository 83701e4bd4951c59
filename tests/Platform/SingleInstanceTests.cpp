#include "Platform/SingleInstance.h"

#include "Platform/CallbackRouter.h"
#include "support/Await.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using testing_support::waitUntil;

const QString callback = QStringLiteral("quenlark://auth/callback?code=abc&state=xyz");

// A running instance and what reached its router; every test meets at its own socket.
class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        router.wait(&receiver, QStringLiteral("quenlark"), [this](const QUrl& url) { received.push_back(url); });
    }

    // Sends `bytes` as a foreign process would and waits until the instance closes the socket.
    void sendRaw(const QByteArray& bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(name);
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        ASSERT_TRUE(socket.waitForBytesWritten(2000));
        socket.disconnectFromServer();
    }

    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("instance"));
    CallbackRouter router {QStringLiteral("quenlark")};
    QObject receiver;
    std::vector<QUrl> received;
};

TEST_F(SingleInstanceTest, SecondInstanceHandsTheCallbackToTheFirst)
{
    SingleInstance first(name, router);
    ASSERT_TRUE(first.listen());

    CallbackRouter otherRouter(QStringLiteral("quenlark"));
    SingleInstance second(name, otherRouter);
    EXPECT_TRUE(second.handOff({QStringLiteral("quenlark"), callback}));

    ASSERT_TRUE(waitUntil([this] { return !received.empty(); }));
    EXPECT_EQ(received.front(), QUrl(callback));
}

TEST_F(SingleInstanceTest, HandsOffOnlyCallbackAddresses)
{
    QLocalServer running;
    ASSERT_TRUE(running.listen(name));
    SingleInstance second(name, router);
    // The first argument is the program, never an address.
    EXPECT_TRUE(second.handOff({QStringLiteral("quenlark://auth/callback?code=0"), QStringLiteral("--style=fusion"), QStringLiteral("https://evil.example/auth/callback?code=1"),
        QStringLiteral("not an address"), callback, QStringLiteral("QUENLARK://auth/callback?code=2")}));

    ASSERT_TRUE(running.waitForNewConnection(2000));
    QLocalSocket* socket = running.nextPendingConnection();
    QByteArray message;
    ASSERT_TRUE(waitUntil([&] {
        message += socket->readAll();
        return socket->state() == QLocalSocket::UnconnectedState;
    }));
    message += socket->readAll();
    EXPECT_EQ(message.toStdString(), (QUrl(callback).toEncoded() + "\nquenlark://auth/callback?code=2\n").toStdString());
}

TEST_F(SingleInstanceTest, FirstInstanceListensAndRemovesAStaleSocket)
{
    // A socket file left behind by a run that crashed: nobody accepts on it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(QFileInfo::exists(name));

    SingleInstance first(name, router);
    EXPECT_FALSE(first.handOff({QStringLiteral("quenlark"), callback}));
    ASSERT_TRUE(first.listen());
    // Only this user may connect.
    EXPECT_EQ(QFileInfo(name).permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                | QFile::ExeOther),
        QFile::Permissions());

    SingleInstance second(name, router);
    EXPECT_TRUE(second.handOff({QStringLiteral("quenlark"), callback}));
    EXPECT_TRUE(waitUntil([this] { return !received.empty(); }));
}

TEST_F(SingleInstanceTest, IgnoresGarbageAndDropsOversizedMessages)
{
    SingleInstance first(name, router);
    ASSERT_TRUE(first.listen());

    sendRaw(QByteArray("\x01\xff garbage\n\nhttps://evil.example/\n", 34) + QUrl(callback).toEncoded() + "\n");
    ASSERT_TRUE(waitUntil([this] { return !received.empty(); }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front(), QUrl(callback));

    received.clear();
    router.wait(&receiver, QStringLiteral("quenlark"), [this](const QUrl& url) { received.push_back(url); });
    sendRaw(QByteArray(64 * 1024, 'a') + "\n" + QUrl(callback).toEncoded() + "\n");
    // The instance cuts an oversized message off and keeps serving.
    sendRaw(QUrl(QStringLiteral("quenlark://auth/callback?code=after")).toEncoded());
    ASSERT_TRUE(waitUntil([this] { return !received.empty(); }));
    EXPECT_EQ(received.front(), QUrl(QStringLiteral("quenlark://auth/callback?code=after")));
}

} // namespace
