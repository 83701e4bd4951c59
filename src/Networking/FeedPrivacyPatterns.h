#pragma once

#include <QString>
#include <optional>
#include <vector>

class JSONObjectReader;

// The service's rules for addresses that must be subscribed privately because they carry
// something personal: a login, a credential in the query, a private path at a known host.
struct FeedPrivacyPatterns {
    struct Rule {
        // The reason given when the rule matches.
        QString name;
        // Empty: every host; with "*" or "?": a glob against the host; otherwise the host
        // itself and its subdomains.
        QString domainPattern;
        // A glob against the normalized path.
        QString pathPattern;

        static Rule decode(const JSONObjectReader& json);
    };

    // Globs for query-parameter names, matched against the lower-cased name.
    std::vector<QString> credentialParameters;
    // Tried in this order; the first that matches gives the reason.
    std::vector<Rule> urlPatterns;

    static FeedPrivacyPatterns decode(const JSONObjectReader& json);

    // Why the address typed as `text` must be private; absent when it may be public or is not
    // an address with a host.
    std::optional<QString> privateReason(const QString& text) const;

    // Whole-text wildcard match over user-perceived characters: "*" any run, "?" one
    // character, everything else itself.
    static bool glob(const QString& pattern, const QString& candidate);
};
