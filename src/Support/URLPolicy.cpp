/*
 * Judges addresses by scheme and host, without keeping state or looking up names. The three
 * predicates take a URL that is already parsed, while validatedEndpoint starts from text and
 * checks it twice: first as QUrl reads it, then character by character, because parsing normalises
 * details that its rule depends on.
 */
#include "Support/URLPolicy.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace URLPolicy {

bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isSecureOrLoopback(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("http") && isLoopback(url);
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

std::optional<QUrl> validatedEndpoint(const QString& text)
{
    const QString trimmed = text.trimmed();
    const qsizetype schemeEnd = trimmed.indexOf(QLatin1String("://"));
    // -1 means no separator and 0 an empty scheme; both are refused.
    if (schemeEnd <= 0)
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return std::nullopt;
    // The authority as typed: QUrl drops an empty user info and folds the host's case, and
    // both count here.
    const qsizetype authorityStart = schemeEnd + 3;
    // Query and fragment are already ruled out, so only a slash or the end of the text can close
    // the authority.
    qsizetype authorityEnd = trimmed.indexOf(QLatin1Char('/'), authorityStart);
    if (authorityEnd < 0)
        authorityEnd = trimmed.size();
    const QString authority = trimmed.mid(authorityStart, authorityEnd - authorityStart);
    if (authority.contains(QLatin1Char('@')))
        return std::nullopt;
    const QString scheme = trimmed.left(schemeEnd);
    if (scheme == QLatin1String("https"))
        return url;
    if (scheme != QLatin1String("http"))
        return std::nullopt;
    // An IPv6 host has colons of its own, so the port is sought after the bracket: "[::1]:8080"
    // gives portStart 5 and host "[::1]".
    const qsizetype portStart = authority.startsWith(QLatin1Char('['))
        ? authority.indexOf(QLatin1Char(':'), authority.indexOf(QLatin1Char(']')))
        : authority.indexOf(QLatin1Char(':'));
    const QString host = portStart < 0 ? authority : authority.left(portStart);
    static const QStringList loopbackHosts {
        QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("[::1]")};
    if (!loopbackHosts.contains(host))
        return std::nullopt;
    return url;
}

} // namespace URLPolicy
