/*
 * Holds the fixed set of providers and what belongs to each: raw text, display name, group and
 * artwork, plus the rules for a typed server address. Lookups from text and by group both walk
 * allCases, while names are read from a table by enum value. A typed address goes through
 * normalizedServerURL first and its result through isAcceptableServerURL.
 */
#include "Networking/ConnectedAccountProvider.h"

#include "Support/ArtworkIconEngine.h"
#include "Support/URLPolicy.h"

#include <QFile>
#include <QRegularExpression>
#include <QUrl>

namespace {
struct ProviderNames {
    const char* raw;
    const char* display;
};

// In the order of the cases.
const ProviderNames& providerNames(ConnectedAccountProvider::Value value)
{
    // The enum value is the index, so rows must stay in enum order and a new value needs a row, or
    // names would be mixed up or read past the end.
    static const ProviderNames table[] = {
        { "feedbin", "Feedbin" },
        { "theoldreader", "The Old Reader" },
        { "bazqux", "BazQux Reader" },
        { "freshrss", "FreshRSS" },
    };
    return table[value];
}

std::optional<QByteArray> providerArtwork(const QString& folder, const QString& name)
{
    QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".svg"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
}

const std::vector<ConnectedAccountProvider>& ConnectedAccountProvider::allCases()
{
    // A value left out of this list is not found by fromRawValue or providers, even if it has
    // names.
    static const std::vector<ConnectedAccountProvider> cases { feedbin, theoldreader, bazqux, freshrss };
    return cases;
}

std::vector<ConnectedAccountProvider> ConnectedAccountProvider::providers(Group group)
{
    std::vector<ConnectedAccountProvider> result;
    for (const ConnectedAccountProvider provider : allCases()) {
        if (provider.group() == group)
            result.push_back(provider);
    }
    return result;
}

std::optional<ConnectedAccountProvider> ConnectedAccountProvider::fromRawValue(const QString& raw)
{
    for (const ConnectedAccountProvider provider : allCases()) {
        if (provider.rawValue() == raw)
            return provider;
    }
    return std::nullopt;
}

QString ConnectedAccountProvider::rawValue() const
{
    return QString::fromUtf8(providerNames(m_value).raw);
}

QString ConnectedAccountProvider::displayName() const
{
    return QString::fromUtf8(providerNames(m_value).display);
}

ConnectedAccountProvider::Group ConnectedAccountProvider::group() const
{
    return m_value == freshrss ? Group::selfHosted : Group::web;
}

ConnectedAccountProvider::Icon ConnectedAccountProvider::icon(qreal size, const QString& artworkFolder) const
{
    const auto light = providerArtwork(artworkFolder, rawValue());
    // The fallback symbol has no description, as it does not depict the provider.
    if (!light)
        return { QIcon::fromTheme(QStringLiteral("avatar-default")), size, QString() };
    std::optional<QByteArray> dark;
    // Only these two look for a second file, named like "feedbin-dark"; if it cannot be read, the
    // engine gets the light artwork alone.
    if (m_value == feedbin || m_value == theoldreader)
        dark = providerArtwork(artworkFolder, rawValue() + QStringLiteral("-dark"));
    // QIcon takes ownership of the engine, so it is not deleted here.
    return { QIcon(new ArtworkIconEngine(*light, dark)), size, displayName() };
}

QString ConnectedAccountProvider::normalizedServerURL(const QString& text)
{
    // Requires "://" because a colon alone is not enough: "host:8080" would otherwise pass for an
    // address with the scheme "host". It gets the https prefix instead.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || scheme.match(trimmed).hasMatch())
        return trimmed;
    return QStringLiteral("https://") + trimmed;
}

bool ConnectedAccountProvider::isAcceptableServerURL(const QString& normalized)
{
    // Strict mode rejects malformed text rather than repairing it, so the address judged is the
    // one entered.
    const QUrl url(normalized, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() && URLPolicy::isSecureOrLoopback(url);
}
