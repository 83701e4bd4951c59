#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// What the service can tell from a feed's address alone, without fetching it.
class FeedAddress {
public:
    // The import error code of an address that cannot be subscribed to: "invalid_url" when it
    // is not an http or https address with a host, "credentials_in_url" when it carries a
    // login. None for an address that can be tried.
    static std::optional<QString> problem(const QString& url);
    // A query item's name matches one of the credential parameters of the privacy patterns.
    static bool carriesCredential(const QString& url, const QJsonObject& privacyPatterns);
    // The outcome of fetching the address, as the demo pretends it: hosts that name
    // "unreachable" or "timeout" fail with that error code.
    static std::optional<QString> fetchFailure(const QString& url);
};
