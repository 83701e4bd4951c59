/*
 * Runs one HTTP exchange per call as a coroutine. The get and post functions only prepare method,
 * headers and body for send, which waits for the reply and copies it into a Response, so refused
 * connections and HTTP errors come back as data. The object must outlive its pending tasks,
 * because the replies belong to its network manager.
 */
#include "support/LoopbackHttp.h"

#include <QCoroNetworkReply>
#include <QJsonDocument>

QByteArray LoopbackHttp::Response::header(const QByteArray& name) const
{
    // The first match wins, and a missing header gives the same empty result as one without a
    // value.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonObject LoopbackHttp::Response::json() const
{
    return QJsonDocument::fromJson(body).object();
}

QCoro::Task<LoopbackHttp::Response> LoopbackHttp::get(QUrl url, Headers headers)
{
    return send(std::move(url), "GET", std::move(headers), {});
}

QCoro::Task<LoopbackHttp::Response> LoopbackHttp::postForm(QUrl url, QUrlQuery fields)
{
    // The value "a+b c" travels as "a%2Bb%20c".
    return send(std::move(url), "POST", { { "Content-Type", "application/x-www-form-urlencoded" } },
        // In a form body "+" means a space, so a literal "+" has to travel encoded.
        fields.query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QStringLiteral("%2B")).toUtf8());
}

QCoro::Task<LoopbackHttp::Response> LoopbackHttp::postJson(QUrl url, QJsonObject body)
{
    return send(std::move(url), "POST", { { "Content-Type", "application/json" } },
        QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QCoro::Task<LoopbackHttp::Response> LoopbackHttp::send(QUrl url, QByteArray method, Headers headers, QByteArray body)
{
    QNetworkRequest request(url);
    // Qt 6 follows redirects by default, which would hide the 3xx status and its Location header
    // from the caller.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply* reply = m_network.sendCustomRequest(request, method, body);
    co_await reply;
    // The coroutine resumes inside the reply's own "finished" signal: delete it afterwards.
    reply->deleteLater();
    Response response;
    // The reply is still valid for these reads: deleteLater acts only back in the event loop, and
    // nothing suspends from here on. Without an HTTP answer the attribute is invalid and toInt
    // gives 0.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.error = reply->error();
    response.errorText = reply->errorString();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}
