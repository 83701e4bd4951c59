#include "Auth/OAuthClient.h"

#include "Auth/OAuthError.h"

#include <algorithm>

// The readers of the addresses the sign-in server sends back through the browser.

namespace {

struct QueryItem {
    QString name;
    std::optional<QString> value; // absent for an item written without "="
};

// A query item's text: the query is form-encoded, so "+" stands for a space.
QString formDecoded(QString text)
{
    return QUrl::fromPercentEncoding(text.replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8());
}

// The query items of `url` in order, telling "name" and "name=" apart as URL components do.
QList<QueryItem> queryItems(const QUrl& url)
{
    QList<QueryItem> items;
    if (!url.hasQuery())
        return items;
    for (const QString& piece : url.query(QUrl::FullyEncoded).split(QLatin1Char('&'))) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString name = formDecoded(piece.left(equals < 0 ? piece.size() : equals));
        if (equals < 0)
            items.append({name, std::nullopt});
        else
            items.append({name, formDecoded(piece.mid(equals + 1))});
    }
    return items;
}

std::optional<QString> firstValue(const QList<QueryItem>& items, const QString& name)
{
    for (const QueryItem& item : items) {
        if (item.name == name)
            return item.value;
    }
    return std::nullopt;
}

} // namespace

QString OAuthClient::codeFromCallback(const QUrl& callback, const QString& expectedState)
{
    const QList<QueryItem> items = queryItems(callback);
    // The state is checked before anything else the callback carries: a callback of another
    // request must not get to show its error text or hand over its code.
    const auto state = firstValue(items, QStringLiteral("state"));
    if (!state || *state != expectedState)
        throw OAuthError::stateMismatch();
    if (const auto error = firstValue(items, QStringLiteral("error"))) {
        const auto description = firstValue(items, QStringLiteral("error_description"));
        throw OAuthError::tokenExchangeFailed(OAuthError::serverText(description.value_or(*error)));
    }
    const auto code = firstValue(items, QStringLiteral("code"));
    if (!code)
        throw OAuthError::callbackMissingCode();
    return *code;
}

std::optional<QUrl> OAuthClient::signUpURL(const QUrl& response, const QUrl& issuer)
{
    if (response.scheme() != issuer.scheme() || response.host() != issuer.host() || response.port() != issuer.port())
        return std::nullopt;
    if (!response.isValid())
        return std::nullopt;
    const QList<QueryItem> items = queryItems(response);
    const bool hasSession = std::any_of(items.cbegin(), items.cend(), [](const QueryItem& item) {
        return item.name == QLatin1String("authorization_session_id") && item.value && !item.value->isEmpty();
    });
    if (!hasSession)
        return std::nullopt;
    QUrl signUp = response;
    signUp.setPath(QStringLiteral("/sign-up"));
    return signUp;
}
