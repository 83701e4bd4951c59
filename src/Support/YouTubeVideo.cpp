/*
 * Reduces a video address to its identifier and builds a new address around it, so no other part
 * of the input survives. embedURL checks scheme and user info, candidateID finds the identifier by
 * host and path shape, and isVideoID must approve its characters before it is joined to the fixed
 * prefix.
 */
#include "Support/YouTubeVideo.h"

#include <QStringList>
#include <QUrlQuery>

namespace {

// Build configuration: the video service's hosts.
const QString mainHost = QStringLiteral("youtube.com");
const QString shortLinkHost = QStringLiteral("youtu.be");
const QString privacyHost = QStringLiteral("youtube-nocookie.com");

const QString idAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-");

// Accepts any length above zero. The alphabet has no slash, question mark or percent sign, so an
// accepted identifier cannot add a path segment or a query to the embed address.
bool isVideoID(const QString& candidate)
{
    if (candidate.isEmpty())
        return false;
    for (const QChar c : candidate) {
        if (!idAlphabet.contains(c))
            return false;
    }
    return true;
}

bool isPlayerHost(const QString& host)
{
    const QString www = QStringLiteral("www.");
    return host == mainHost || host == www + mainHost || host == QStringLiteral("m.") + mainHost
        || host == privacyHost || host == www + privacyHost;
}

std::optional<QString> candidateID(const QUrl& url)
{
    const QString host = url.host().toLower();
    const QString path = url.path(QUrl::FullyDecoded);
    // Empty parts are skipped, so "/embed/abc/" still gives two parts, whereas the watch path
    // below must match exactly.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (host == shortLinkHost)
        return parts.size() == 1 ? std::optional(parts.first()) : std::nullopt;
    if (!isPlayerHost(host))
        return std::nullopt;
    if (path == QLatin1String("/watch")) {
        // The first "v" wins, even an empty one, which isVideoID then refuses.
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        for (const auto& [name, value] : items) {
            if (name == QLatin1String("v"))
                return value;
        }
        return std::nullopt;
    }
    static const QStringList prefixes = { QStringLiteral("embed"), QStringLiteral("shorts"), QStringLiteral("live") };
    if (parts.size() == 2 && prefixes.contains(parts.first()))
        return parts.last();
    return std::nullopt;
}

} // namespace

std::optional<QUrl> YouTubeVideo::embedURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return std::nullopt;
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    const auto candidate = candidateID(url);
    if (!candidate || !isVideoID(*candidate))
        return std::nullopt;
    return QUrl(QStringLiteral("https://www.") + privacyHost + QStringLiteral("/embed/") + *candidate);
}
