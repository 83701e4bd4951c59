#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <QUrlQuery>

// Plain HTTP exchanges for tests, with a network manager of its own (no cookies shared with
// anything). Redirects are never followed: the caller sees every 3xx answer itself.
class LoopbackHttp {
public:
    struct Response {
        int status = 0; // 0 when no HTTP answer arrived
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorText;
        QList<QNetworkReply::RawHeaderPair> headers;
        QByteArray body;

        QByteArray header(const QByteArray& name) const;
        // The body as a JSON object; empty when it is not one.
        QJsonObject json() const;
    };

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    QCoro::Task<Response> get(QUrl url, Headers headers = {});
    QCoro::Task<Response> postForm(QUrl url, QUrlQuery fields);
    QCoro::Task<Response> postJson(QUrl url, QJsonObject body);
    QCoro::Task<Response> send(QUrl url, QByteArray method, Headers headers, QByteArray body);

private:
    QNetworkAccessManager m_network;
};
