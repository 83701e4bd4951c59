#pragma once

#include <QString>
#include <optional>
#include <vector>

class JSONObjectReader;

// A search the person saved; the service runs it against new articles and counts new matches.
struct SavedSearch {
    qint64 id = 0;
    QString query;
    // "all" or "library".
    QString scope;
    std::optional<qint64> channelID;
    std::optional<QString> channelName;
    std::optional<qint64> feedID;
    std::optional<QString> feedTitle;
    // The channel or feed it is restricted to is gone.
    bool unavailable = false;
    qint64 newCount = 0;
    // More new matches exist than `newCount` says.
    bool hasMoreNew = false;

    static SavedSearch decode(const JSONObjectReader& json);
    bool operator==(const SavedSearch&) const = default;

    // "3", or "50+" when there are more; absent without new matches.
    std::optional<QString> newMatchLabel() const;
    // Where the search looks, e.g. "in #News"; absent when its channel or feed is gone.
    std::optional<QString> scopeLabel() const;
};

// A feed that has matches for one saved search.
struct SavedSearchFeed {
    qint64 id = 0;
    QString slug;
    QString title;
    std::optional<QString> faviconURL;
    bool isPrivate = false;
    qint64 matchCount = 0;

    static SavedSearchFeed decode(const JSONObjectReader& json);
    bool operator==(const SavedSearchFeed&) const = default;
};

// The person's saved searches.
struct SavedSearchList {
    std::vector<SavedSearch> searches;

    static SavedSearchList decode(const JSONObjectReader& json);
    bool operator==(const SavedSearchList&) const = default;
};
