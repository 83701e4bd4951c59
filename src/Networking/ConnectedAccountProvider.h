#pragma once

#include <QIcon>
#include <QString>
#include <optional>
#include <vector>

// A feed service whose subscriptions can be kept in sync with the person's channels.
class ConnectedAccountProvider {
public:
    enum Value { feedbin, theoldreader, bazqux, freshrss };
    // Hosted services, and the one the person runs on their own server.
    enum class Group { web, selfHosted };

    // The provider's artwork at one edge length, with the text that describes it.
    struct Icon {
        QIcon image;
        qreal size = 0;
        QString accessibilityDescription;
    };

    constexpr ConnectedAccountProvider(Value value)
        : m_value(value)
    {
    }

    static const std::vector<ConnectedAccountProvider>& allCases();
    static std::vector<ConnectedAccountProvider> providers(Group group);
    // Exact match of a raw value; absent for any other text.
    static std::optional<ConnectedAccountProvider> fromRawValue(const QString& raw);

    Value value() const { return m_value; }
    QString rawValue() const;
    QString displayName() const;
    Group group() const;

    // The provider's tile from `artworkFolder`, following the light or dark appearance where
    // the provider has a dark tile; a generic person symbol when the artwork is missing.
    Icon icon(qreal size, const QString& artworkFolder = QStringLiteral(":/Icons/ConnectedAccounts")) const;

    // The server address as typed, trimmed, with "https://" in front when it names no scheme.
    static QString normalizedServerURL(const QString& text);
    // Whether a normalised server address may receive the sign-in: https, or http only on a
    // loopback host, with a host and without a user name or password in it.
    static bool isAcceptableServerURL(const QString& normalized);

    bool operator==(const ConnectedAccountProvider&) const = default;

private:
    Value m_value;
};
