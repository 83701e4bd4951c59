/*
 * Lets two SingleInstance objects in one process meet at a local socket, as two launches of the
 * program would. The first listens and passes what arrives to its router or asks for its window;
 * the second hands over its arguments. Some tests put a plain server or a raw client in place of
 * one side, to read the exact bytes or to send bad ones. Messages arrive through the event loop,
 * so the tests wait for results, and a delivered address uses up the router's wait, which has to
 * be renewed before the next.
 */
#include "Platform/SingleInstance.h"

#include "Platform/CallbackRouter.h"
#include "Platform/Widgets/WindowActivation.h"
#include "support/Await.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using testing_support::waitUntil;

const QString callbackURL = QStringLiteral("quenlark://auth/callback?code=abc&state=xyz");

// A running instance and what reached its router; every test meets at its own socket.
class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // This wait is good for one address. A test that expects another has to wait again.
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
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    const QString name = dir.filePath(QStringLiteral("instance"));
    CallbackRouter router {QStringLiteral("quenlark")};
    QObject receiver;
    std::vector<QUrl> received;
};

TEST_F(SingleInstanceTest, SecondInstanceHandsTheCallbackToTheFirst)
{
    SingleInstance first(name, router);
    ASSERT_TRUE(first.listen());

    // Nobody waits at this router, so an address in received can only have come over the socket
    // and through the first instance's router.
    CallbackRouter otherRouter(QStringLiteral("quenlark"));
    SingleInstance second(name, otherRouter);
    EXPECT_TRUE(second.handOff({QStringLiteral("quenlark"), callbackURL}));

    ASSERT_TRUE(waitUntil([this] { return !received.empty(); }));
    EXPECT_EQ(received.front(), QUrl(callbackURL));
}

// A second launch, with the running window hidden, minimised or behind another: what it was
// started with decides whether the window comes forward or the waiting sign-in hears of it.
TEST_F(SingleInstanceTest, ASecondLaunchShowsTheWindowOrHandsOverItsAddress)
{
    enum class Before { hidden, minimised, behind };
    // An address of our scheme goes to the waiting sign-in and leaves the window alone, even if it
    // cannot be read: "%zz" is no valid percent encoding, so the sign-in hears a refusal.
    // Arguments without such an address bring the window forward. The token with a line break must
    // not smuggle in its second line as an address, so nothing is delivered there.
    const struct {
        const char* name;
        Before before;
        QStringList arguments;
        QString token;
        bool windowComesForward;
        std::optional<QUrl> delivered;
        bool refused;
    } cases[] = {
        {"no arguments, window minimised", Before::minimised, {}, {}, true, {}, false},
        {"no arguments, window hidden", Before::hidden, {}, {}, true, {}, false},
        {"no arguments, with the launcher's token", Before::behind, {}, QStringLiteral("token_1-2"), true, {}, false},
        {"an option and a foreign address", Before::minimised, {QStringLiteral("--style=fusion"), QStringLiteral("https://example.test/")}, {}, true, {}, false},
        {"a token that is no single line", Before::behind, {}, QStringLiteral("a\nquenlark://auth/callback?code=forged"), true, {}, false},
        {"a callback", Before::minimised, {callbackURL}, QStringLiteral("token"), false, QUrl(callbackURL), false},
        {"an unreadable address of ours", Before::minimised, {QStringLiteral("quenlark://auth/callback?code=%zz")}, {}, false, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a socket of its own, such as "no-arguments,-window-minimised". The name
        // is cut to 40 characters because the path of a Unix socket has a small fixed limit.
        const QString meeting = dir.filePath(QString::fromLatin1(c.name).replace(u' ', u'-').left(40));
        SingleInstance first(meeting, router);
        ASSERT_TRUE(first.listen());
        QWidget window;
        QWidget other;
        window.setWindowTitle(QStringLiteral("Quenlark"));
        std::vector<QString> tokens;
        // Plays the part of the application: it notes the token and then raises the window with
        // it.
        QObject::connect(&first, &SingleInstance::showRequested, &window, [&window, &tokens](const QString& token) {
            tokens.push_back(token);
            WindowActivation::bringToFront(window, token);
        });
        if (c.before != Before::hidden) {
            window.show();
            other.show();
            // Another window must be active first. Otherwise the window under test might be active
            // already, and the check for it would prove nothing about the second launch.
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        if (c.before == Before::minimised)
            window.showMinimized();
        received.clear();
        std::vector<QString> refusals;
        // Unlike the wait in SetUp, this one also takes a handler for refusals, which tells a
        // refused address from one that never arrived.
        router.wait(&receiver, QStringLiteral("quenlark"), [this](const QUrl& url) { received.push_back(url); },
            [&refusals](const QString& reason) { refusals.push_back(reason); });

        CallbackRouter otherRouter(QStringLiteral("quenlark"));
        SingleInstance second(meeting, otherRouter);
        // True means that the running instance took the message, not that it accepted the address:
        // the refused case expects true as well.
        EXPECT_TRUE(second.handOff(QStringList {QStringLiteral("quenlark")} + c.arguments, c.token));

        if (c.windowComesForward) {
            ASSERT_TRUE(waitUntil([&window] { return window.isActiveWindow(); }));
            EXPECT_TRUE(window.isVisible());
            EXPECT_FALSE(window.isMinimized());
            ASSERT_EQ(tokens.size(), 1u);
            // A token with a line break is dropped as a whole and arrives as an empty string, but
            // the window is still shown.
            EXPECT_EQ(tokens.front(), c.token.contains(u'\n') ? QString() : c.token);
        } else {
            // Either result ends the wait, so a wrong one fails in the comparisons below and not
            // as a time-out.
            ASSERT_TRUE(waitUntil([&] { return !received.empty() || !refusals.empty(); }));
            EXPECT_TRUE(tokens.empty());
            EXPECT_TRUE(window.isMinimized());
        }
        EXPECT_EQ(received.empty() ? std::optional<QUrl>() : std::optional<QUrl>(received.front()), c.delivered);
        EXPECT_EQ(refusals.size(), c.refused ? 1u : 0u);
        // The handlers refer to vectors that end with this round, so the wait must not outlast it.
        router.stopWaiting(&receiver);
    }
}

TEST_F(SingleInstanceTest, HandsOffOnlyCallbackAddresses)
{
    // A bare server in place of the first instance shows the message as it was sent, before any
    // filtering on the receiving side.
    QLocalServer running;
    ASSERT_TRUE(running.listen(name));
    SingleInstance second(name, router);
    // The first argument is the program, never an address.
    EXPECT_TRUE(second.handOff({QStringLiteral("quenlark://auth/callback?code=0"), QStringLiteral("--style=fusion"), QStringLiteral("https://evil.example/auth/callback?code=1"),
        QStringLiteral("not an address"), callbackURL, QStringLiteral("QUENLARK://auth/callback?code=2")}));

    ASSERT_TRUE(running.waitForNewConnection(2000));
    QLocalSocket* socket = running.nextPendingConnection();
    QByteArray message;
    ASSERT_TRUE(waitUntil([&] {
        message += socket->readAll();
        return socket->state() == QLocalSocket::UnconnectedState;
    }));
    // Picks up bytes that came in between the last read and the moment the socket was seen as
    // closed.
    message += socket->readAll();
    EXPECT_EQ(message.toStdString(), (QUrl(callbackURL).toEncoded() + "\nquenlark://auth/callback?code=2\n").toStdString());
}

TEST_F(SingleInstanceTest, FirstInstanceListensAndRemovesAStaleSocket)
{
    // A socket file left behind by a run that crashed: nobody accepts on it.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The braces fill the address with zeros, so the path copied into it below is terminated. It
    // has to be shorter than sun_path.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(name);
    std::copy(path.begin(), path.end(), address.sun_path);
    // Binding creates the file, and closing the descriptor does not remove it. As listen was never
    // called, a connection to it is refused.
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    ASSERT_TRUE(QFileInfo::exists(name));

    SingleInstance first(name, router);
    // Has to come before listen. False tells the caller that nobody is running, even though the
    // socket file exists.
    EXPECT_FALSE(first.handOff({QStringLiteral("quenlark"), callbackURL}));
    // Binding to a path that exists fails, so success here means that the old file was removed
    // first.
    ASSERT_TRUE(first.listen());
    // Only this user may connect.
    EXPECT_EQ(QFileInfo(name).permissions()
            & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                | QFile::ExeOther),
        QFile::Permissions());

    SingleInstance second(name, router);
    // Shows that the new socket can be reached under the same name where the hand-off failed
    // before.
    EXPECT_TRUE(second.handOff({QStringLiteral("quenlark"), callbackURL}));
    EXPECT_TRUE(waitUntil([this] { return !received.empty(); }));
}

TEST_F(SingleInstanceTest, IgnoresGarbageAndDropsOversizedMessages)
{
    SingleInstance first(name, router);
    ASSERT_TRUE(first.listen());

    // The length is given because the text holds bytes that are not ASCII: 10 for the first line,
    // 2 newlines and 22 for the foreign address make 34. The bad lines and the empty one must be
    // skipped without losing the callback after them.
    sendRaw(QByteArray("\x01\xff garbage\n\nhttps://evil.example/\n", 34) + QUrl(callbackURL).toEncoded() + "\n");
    ASSERT_TRUE(waitUntil([this] { return !received.empty(); }));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front(), QUrl(callbackURL));

    received.clear();
    // The delivery above used up the wait from SetUp.
    router.wait(&receiver, QStringLiteral("quenlark"), [this](const QUrl& url) { received.push_back(url); });
    // The valid callback stands behind 65536 bytes of filler and must be lost with the rest of the
    // message.
    sendRaw(QByteArray(64 * 1024, 'a') + "\n" + QUrl(callbackURL).toEncoded() + "\n");
    // The instance cuts an oversized message off and keeps serving.
    sendRaw(QUrl(QStringLiteral("quenlark://auth/callback?code=after")).toEncoded());
    ASSERT_TRUE(waitUntil([this] { return !received.empty(); }));
    // Had the callback behind the filler got through, it would be in front here and would have
    // used up the wait. This address was sent without a final newline, so the end of the
    // connection has to complete a line too.
    EXPECT_EQ(received.front(), QUrl(QStringLiteral("quenlark://auth/callback?code=after")));
}

} // namespace
