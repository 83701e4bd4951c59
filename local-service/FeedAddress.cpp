/*
 * Judges a feed address by its text alone, with surrounding spaces trimmed in each check.
 */
#include "FeedAddress.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

std::optional<QString> FeedAddress::problem(const QString& url)
{
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    // The host test is needed because a URL can be valid without one.
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || address.host().isEmpty())
        return QStringLiteral("invalid_url");
    if (!address.userName().isEmpty() || !address.password().isEmpty())
        return QStringLiteral("credentials_in_url");
    return std::nullopt;
}

bool FeedAddress::carriesCredential(const QString& url, const QJsonObject& privacyPatterns)
{
    const QUrlQuery query(QUrl(url.trimmed()));
    const QJsonArray patterns = privacyPatterns.value(QStringLiteral("credential_parameters")).toArray();
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        Q_UNUSED(value);
        for (const QJsonValue& pattern : patterns) {
            // The converted wildcard is anchored, so it must fit the whole name: "*token" matches
            // "access_token" but not "token_id". Names are lowercased first, so a pattern with
            // capitals matches nothing.
            const QRegularExpression glob(QRegularExpression::wildcardToRegularExpression(pattern.toString()));
            if (glob.match(name.toLower()).hasMatch())
                return true;
        }
    }
    return false;
}

std::optional<QString> FeedAddress::fetchFailure(const QString& url)
{
    const QString host = QUrl(url.trimmed()).host();
    // Matches anywhere in the host, so "timeout.example.com" fails with "timeout"; a host with
    // both words reports "unreachable".
    for (const char* failure : { "unreachable", "timeout" }) {
        if (host.contains(QLatin1String(failure)))
            return QLatin1String(failure);
    }
    return std::nullopt;
}
