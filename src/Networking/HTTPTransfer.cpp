#include "Networking/HTTPTransfer.h"

#include <QCoro/QCoroNetworkReply>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

QByteArray HTTPTransfer::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString HTTPTransfer::timeoutText()
{
    return QStringLiteral("The service did not answer in time. Please try again later.");
}

QString HTTPTransfer::failureText(QNetworkReply::NetworkError error, const QString& detail)
{
    // Qt's own texts name the socket's failure ("Connection refused"); a person is told what
    // happened to the request, as the platform's other programs say it.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Could not connect to the server.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The network connection was lost.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("A server with the specified hostname could not be found.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The Internet connection appears to be offline.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection to the server could not be made.");
    default:
        return detail;
    }
}

QCoro::Task<HTTPTransfer> HTTPTransfer::send(QNetworkAccessManager& network, QNetworkRequest request,
    QByteArray verb, QByteArray body, int deadlineMs, CancellationToken cancellation, qint64 byteLimit)
{
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        network.sendCustomRequest(request, verb, body), [](QNetworkReply* r) { r->deleteLater(); });
    cancellation.whenCancelled([running = QPointer<QNetworkReply>(reply.get())] {
        if (running)
            running->abort();
    });
    bool timedOut = false;
    // Lives in this frame, so it cannot fire once the exchange is over.
    QTimer deadline;
    if (deadlineMs > 0) {
        QNetworkReply* running = reply.get();
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, running, [running, &timedOut] {
            timedOut = true;
            running->abort();
        });
        deadline.start(deadlineMs);
    }
    bool tooLarge = false;
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(),
        [running = reply.get(), byteLimit, &tooLarge](qint64 received, qint64 total) {
            if (received > byteLimit || total > byteLimit) {
                tooLarge = true;
                running->abort();
            }
        });
    co_await reply.get();
    // The progress check can miss a body whose last part comes with the end of the reply.
    tooLarge = tooLarge || reply->bytesAvailable() > byteLimit;

    HTTPTransfer transfer;
    transfer.url = reply->url();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are network and proxy failures, 300 to 399 protocol failures: the
    // answer, if one started, did not arrive whole. Qt also files the statuses 400 and 418
    // under the protocol errors; those answers arrived whole and are read by their status.
    const int error = reply->error();
    const bool cut = (error > 0 && error < 200)
        || (error >= 300 && error < 400 && error != QNetworkReply::ProtocolInvalidOperationError);
    if (tooLarge) {
        transfer.transportError = QNetworkReply::UnknownContentError;
        transfer.transportErrorText = QStringLiteral("The answer was larger than %1.").arg(QLocale::c().formattedDataSize(byteLimit, 0));
    } else if (status.isValid() && !cut) {
        transfer.status = status.toInt();
        transfer.body = reply->readAll();
        transfer.headers = reply->rawHeaderPairs();
    } else if (timedOut || (error == QNetworkReply::OperationCanceledError && !cancellation.isCancelled())) {
        // Nobody cancelled it: the request's deadline or the network's idle limit (Qt's transfer
        // timeout, which reads "Operation canceled") ended it.
        transfer.transportError = QNetworkReply::TimeoutError;
        transfer.transportErrorText = timeoutText();
    } else {
        transfer.transportError = reply->error() == QNetworkReply::NoError ? QNetworkReply::UnknownNetworkError : reply->error();
        transfer.transportErrorText = failureText(transfer.transportError, reply->errorString());
    }
    co_return transfer;
}
