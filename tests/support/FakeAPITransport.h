#pragma once

#include "Networking/APITransport.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <deque>
#include <vector>

// The API client's transport, scripted: records every request and answers from a queue.
// Without a queued answer it answers 200 with an empty envelope of null data.
class FakeAPITransport final : public APITransport {
public:
    struct Sent {
        QNetworkRequest request;
        QByteArray method;
        QByteArray body;

        QUrl url() const { return request.url(); }
        // The path after the host, encoded as it went out.
        QString path() const { return request.url().path(QUrl::FullyEncoded); }
        // The query as it went out, or "" without one.
        QString query() const { return request.url().query(QUrl::FullyEncoded); }
        QByteArray header(const QByteArray& name) const { return request.rawHeader(name); }
        QList<QByteArray> headerNames() const { return request.rawHeaderList(); }
    };

    QCoro::Task<HTTPTransfer> send(QNetworkRequest request, QByteArray method, QByteArray body,
        CancellationToken cancellation) override;

    // Queues the next answer.
    void answer(int status, QByteArray body = {}, QList<QNetworkReply::RawHeaderPair> headers = {});
    // Queues an exchange that got no HTTP answer at all.
    void failConnection(QString description = QStringLiteral("Connection refused"));
    // Queues a 200 with the envelope {"status": "ok", "data": <dataJSON>}.
    void answerData(const QByteArray& dataJSON);

    std::vector<Sent> sent;
    std::deque<HTTPTransfer> answers;
};
