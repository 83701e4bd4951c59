#pragma once

#include <QString>
#include <optional>
#include <vector>

class JSONObjectReader;

// The service's verdict on an address the person wants to subscribe to. Decode only; every
// field defaults when missing or null.
struct FeedValidation {
    // A feed found on the page at the validated address; all three fields are required.
    struct Discovered {
        QString url;
        QString title;
        QString type;

        static Discovered decode(const JSONObjectReader& json);
        bool operator==(const Discovered&) const = default;
    };

    bool isValid = false;
    std::optional<QString> feedType;
    std::optional<QString> faviconURL;
    bool isPrivate = false;
    std::optional<QString> feedTitle;
    std::optional<QString> feedDescription;
    std::vector<Discovered> discoveredFeeds;
    std::optional<QString> error;

    static FeedValidation decode(const JSONObjectReader& json);
};
