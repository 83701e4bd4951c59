/*
 * Turns a request record into an addressed QNetworkRequest with its headers: networkRequest()
 * calls url() for the address, then adds the token, content type and identity. The method and body
 * are not part of the result, so the caller has to hand them to the transport separately.
 */
#include "Networking/APIRequest.h"

#include <QNetworkRequest>
#include <QStringList>

namespace {

const QString apiRoot = QStringLiteral("/api/v1");

QString percentEncoded(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A header value that could end the header early and start another is dropped.
void setSingleLineHeader(QNetworkRequest& request, const QByteArray& name, const QString& value)
{
    if (value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
        return;
    request.setRawHeader(name, value.toUtf8());
}

} // namespace

QUrl APIRequest::url(const QUrl& baseURL) const
{
    QUrl url = baseURL;
    // Trailing slashes go because the API root brings its own: "/x//" becomes "/x", and "/"
    // becomes empty.
    QString basePath = baseURL.path(QUrl::FullyEncoded);
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    // Tolerant mode keeps escapes already in the path; decoded mode would turn "%2F" into "%252F".
    url.setPath(basePath + apiRoot + path, QUrl::TolerantMode);

    QStringList items;
    for (const auto& [name, value] : query) {
        if (value)
            items.append(percentEncoded(name) + QLatin1Char('=') + percentEncoded(*value));
    }
    // A null query removes the "?" as well; an empty non-null one would leave it.
    if (items.isEmpty())
        url.setQuery(QString());
    else
        url.setQuery(items.join(QLatin1Char('&')), QUrl::StrictMode);
    url.setFragment(QString());
    return url;
}

QNetworkRequest APIRequest::networkRequest(const QUrl& baseURL, const QString& token, const APIIdentity& identity) const
{
    QNetworkRequest request(url(baseURL));
    setSingleLineHeader(request, "Authorization", QStringLiteral("Bearer ") + token);
    setSingleLineHeader(request, "Content-Type", contentType);
    // An unknown identity is left out, never sent empty.
    if (identity.email && !identity.email->isEmpty())
        setSingleLineHeader(request, "X-User-Email", *identity.email);
    if (identity.profilePictureURL && !identity.profilePictureURL->isEmpty())
        setSingleLineHeader(request, "X-User-Profile-Picture", *identity.profilePictureURL);
    return request;
}
