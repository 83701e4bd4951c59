#pragma once

#include <QString>
#include <map>
#include <optional>

class QDateTime;

// The filters the person sets on the search screen. Values are kept and sent as they are.
struct ArticleSearchFilters {
    // "all": everything the service offers; "library": the person's own channels and feeds.
    QString scope = QStringLiteral("all");
    std::optional<qint64> channelID;
    std::optional<qint64> feedID;
    // Only articles of the past so many days; absent: any time.
    std::optional<qint64> days;
    // "relevance" or "newest".
    QString sort = QStringLiteral("relevance");

    // The query parameters of a search request; an absent value is not sent.
    std::map<QString, std::optional<QString>> parameters(const QString& query, qint64 page, const QDateTime& now) const;
    // How many filters differ from a new record's.
    int activeCount() const;

    bool operator==(const ArticleSearchFilters&) const = default;
};
