#pragma once

#include "Support/CancellationToken.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;

// One HTTP exchange, collected whole: status, body and final address, or the transport failure.
struct HTTPTransfer {
    // 0 when no HTTP response arrived (see `transportError`).
    int status = 0;
    QByteArray body;
    QUrl url;
    QNetworkReply::NetworkError transportError = QNetworkReply::NoError;
    QString transportErrorText;
    QList<QNetworkReply::RawHeaderPair> headers;

    bool isHTTP() const { return status != 0; }
    bool isSuccess() const { return status >= 200 && status <= 299; }
    QByteArray header(const QByteArray& name) const;

    // The largest answer taken: far above any the service gives, so that a faulty or hostile
    // server cannot fill the memory.
    static constexpr qint64 answerByteLimit = 64 * 1024 * 1024;

    // `deadlineMs` > 0 caps the whole exchange: a reply still running then is aborted and
    // reported as a time-out. Cancelling `cancellation` aborts the exchange. An answer whose
    // body passes `byteLimit` is aborted and reported as a transport failure.
    static QCoro::Task<HTTPTransfer> send(QNetworkAccessManager& network, QNetworkRequest request,
        QByteArray verb, QByteArray body = {}, int deadlineMs = 0, CancellationToken cancellation = {},
        qint64 byteLimit = answerByteLimit);
    // The text of a transfer that ended for want of an answer.
    static QString timeoutText();
    // What a person is told of a transfer that failed with `error`; `detail`, Qt's own text,
    // where no plainer sentence says it.
    static QString failureText(QNetworkReply::NetworkError error, const QString& detail);
};
