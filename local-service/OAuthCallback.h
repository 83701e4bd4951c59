#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// The address the sign-in server sends the browser back to: the client's redirect URI with
// the answer's items added to its query.
class OAuthCallback {
public:
    static QUrl url(const QString& redirectUri, const QList<QPair<QString, QString>>& items);
};
