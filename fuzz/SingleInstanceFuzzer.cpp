// Feeds arbitrary bytes to the running instance over its local socket, as a later process
// hands over the addresses it was started with. Whatever arrives, the connection ends and at
// most one waiting sign-in hears of it; a crash, undefined behaviour, a connection left open
// or a handed-over address of another scheme is a fault.
#include "Platform/CallbackRouter.h"
#include "Platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString scheme = QStringLiteral("quenlark");

struct Running {
    QTemporaryDir folder;
    CallbackRouter router {scheme};
    SingleInstance instance {folder.filePath(QStringLiteral("instance")), router};
    QObject signIn;
    int accepted = 0;

    Running()
    {
        if (!folder.isValid() || !instance.listen())
            std::abort();
        QObject::connect(instance.findChild<QLocalServer*>(), &QLocalServer::newConnection, &signIn, [this] { ++accepted; });
    }
};

Running* running = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    static Running instance;
    running = &instance;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int heard = 0;
    running->router.wait(
        &running->signIn, scheme,
        [&heard](const QUrl& url) {
            ++heard;
            if (url.scheme() != scheme)
                std::abort();
        },
        [&heard](const QString&) { ++heard; });

    const int before = running->accepted;
    {
        QLocalSocket socket;
        socket.connectToServer(running->instance.findChild<QLocalServer*>()->fullServerName());
        if (!socket.waitForConnected(2000))
            std::abort();
        socket.write(reinterpret_cast<const char*>(data), qint64(size));
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }
    // The instance reads the message when the other side has closed, and lets its side go.
    const QDeadlineTimer deadline(5000);
    while (running->accepted == before || !running->instance.findChildren<QLocalSocket*>().isEmpty()) {
        if (deadline.hasExpired())
            std::abort();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (heard > 1)
        std::abort();
    running->router.stopWaiting(&running->signIn);
    return 0;
}
