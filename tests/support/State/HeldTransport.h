#pragma once

#include "Networking/APITransport.h"

#include <QCoro/QCoroFuture>
#include <QNetworkRequest>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QUrl>
#include <memory>
#include <stdexcept>
#include <vector>

namespace testing_support {

// The API client's transport with answers the test gives later, in any order: every request
// waits until the test answers the oldest open request to its path, and the client resumes on
// a later turn of the event loop. Paths in `answeredAtOnce` get 200 with null data at once.
// Requests still open when this dies fail as a lost connection.
class HeldTransport final : public APITransport {
public:
    struct Exchange {
        QByteArray method;
        // After "/api/v1", e.g. "/feed-item".
        QString path;
        QString query;
        QByteArray body;
        QUrl url;
        std::shared_ptr<QPromise<HTTPTransfer>> reply;

        bool isOpen() const { return !reply->future().isFinished(); }
    };

    HeldTransport() = default;
    HeldTransport(const HeldTransport&) = delete;
    HeldTransport& operator=(const HeldTransport&) = delete;
    ~HeldTransport() override { cancelPending(); }

    QCoro::Task<HTTPTransfer> send(QNetworkRequest request, QByteArray method, QByteArray body,
        CancellationToken) override
    {
        const QUrl url = request.url();
        QString path = url.path();
        const QString prefix = QStringLiteral("/api/v1");
        if (path.startsWith(prefix))
            path = path.mid(prefix.size());
        Exchange exchange { method, path, url.query(QUrl::FullyEncoded), body, url,
            std::make_shared<QPromise<HTTPTransfer>>() };
        exchange.reply->start();
        const QFuture<HTTPTransfer> answer = exchange.reply->future();
        exchanges.push_back(exchange);
        if (answeredAtOnce.contains(path))
            finish(exchanges.back(), 200, envelope("null"));
        co_return co_await answer;
    }

    // Answers the oldest open request to `path` with 200 and `dataJSON` in the envelope.
    void answerData(const QString& path, const QByteArray& dataJSON) { answer(path, 200, envelope(dataJSON)); }

    void answer(const QString& path, int status, const QByteArray& body = {})
    {
        for (Exchange& exchange : exchanges) {
            if (exchange.path == path && exchange.isOpen()) {
                finish(exchange, status, body);
                return;
            }
        }
        throw std::logic_error("no open request to " + path.toStdString());
    }

    std::vector<Exchange> sentTo(const QString& path) const
    {
        std::vector<Exchange> found;
        for (const Exchange& exchange : exchanges) {
            if (exchange.path == path)
                found.push_back(exchange);
        }
        return found;
    }

    size_t openCount(const QString& path) const
    {
        size_t open = 0;
        for (const Exchange& exchange : exchanges)
            open += exchange.path == path && exchange.isOpen() ? 1 : 0;
        return open;
    }

    void cancelPending()
    {
        for (Exchange& exchange : exchanges) {
            if (exchange.isOpen())
                finish(exchange, 0, {});
        }
    }

    QSet<QString> answeredAtOnce { QStringLiteral("/events") };
    std::vector<Exchange> exchanges;

private:
    static QByteArray envelope(const QByteArray& dataJSON)
    {
        return R"({"status":"ok","data":)" + dataJSON + "}";
    }

    static void finish(Exchange& exchange, int status, const QByteArray& body)
    {
        HTTPTransfer transfer;
        transfer.status = status;
        transfer.body = body;
        transfer.url = exchange.url;
        if (status == 0) {
            transfer.transportError = QNetworkReply::RemoteHostClosedError;
            transfer.transportErrorText = QStringLiteral("The connection was closed");
        }
        exchange.reply->addResult(transfer);
        exchange.reply->finish();
    }
};

} // namespace testing_support
