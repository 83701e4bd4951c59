/*
 * Reads typed text as a web address: one function completes it with a scheme, the other guesses
 * whether it is an address at all.
 */
#include "Networking/FeedSubscriptionInput.h"

#include <QRegularExpression>

namespace {
// Schemes are case-insensitive: "HTTPS://" is as much a web address as "https://".
bool startsWithWebScheme(const QString& text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}
}

QString FeedSubscriptionInput::normalizedURL(const QString& text)
{
    const QString trimmed = text.trimmed();
    return startsWithWebScheme(trimmed) ? trimmed : QStringLiteral("https://") + trimmed;
}

bool FeedSubscriptionInput::looksLikeURL(const QString& text)
{
    // Anchored at the start only, so "example.com/feed" matches, while "localhost" fails for want
    // of a dot.
    static const QRegularExpression dottedHost(QStringLiteral("^([a-zA-Z0-9-]+\\.)+[a-zA-Z]{2,}"));
    const QString trimmed = text.trimmed();
    return startsWithWebScheme(trimmed) || dottedHost.match(trimmed).hasMatch();
}
