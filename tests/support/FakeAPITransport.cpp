/*
 * Plays back queued HTTP results in first-in, first-out order while recording what was sent. The
 * queueing methods fill the same queue that send() empties, so a test calls them in the order in
 * which it expects the requests.
 */
#include "support/FakeAPITransport.h"

QCoro::Task<HTTPTransfer> FakeAPITransport::send(QNetworkRequest request, QByteArray method, QByteArray body,
    CancellationToken)
{
    sent.push_back({ request, method, body });
    HTTPTransfer transfer;
    if (answers.empty()) {
        transfer.status = 200;
        transfer.body = R"({"status":"ok","data":null})";
    } else {
        transfer = answers.front();
        answers.pop_front();
    }
    // Set last, so that a queued answer also carries the URL of the request it met.
    transfer.url = request.url();
    co_return transfer;
}

void FakeAPITransport::answer(int status, QByteArray body, QList<QNetworkReply::RawHeaderPair> headers)
{
    HTTPTransfer transfer;
    transfer.status = status;
    transfer.body = std::move(body);
    transfer.headers = std::move(headers);
    answers.push_back(std::move(transfer));
}

void FakeAPITransport::failConnection(QString description)
{
    HTTPTransfer transfer;
    transfer.transportError = QNetworkReply::ConnectionRefusedError;
    transfer.transportErrorText = std::move(description);
    answers.push_back(std::move(transfer));
}

void FakeAPITransport::answerData(const QByteArray& dataJSON)
{
    // The JSON is inserted unchecked: "[1]" gives {"status":"ok","data":[1]}.
    answer(200, R"({"status":"ok","data":)" + dataJSON + "}");
}
