#include "OAuthCallback.h"

#include <QUrlQuery>

QUrl OAuthCallback::url(const QString& redirectUri, const QList<QPair<QString, QString>>& items)
{
    QUrl url(redirectUri);
    QUrlQuery query(url);
    // Fully encoded so that "+", "&" and "=" in a value reach the client as they are.
    for (const auto& [name, value] : items)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)),
            QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    return url;
}
