#pragma once

#include <QString>
#include <optional>

class JSONObjectWriter;
struct ArticleSearchFilters;

// The body that saves a search: the query as typed and where it looks. The filters' age and
// sort order are not part of it.
struct SavedSearchBody {
    QString query;
    QString scope;
    std::optional<qint64> channel_id;
    std::optional<qint64> feed_id;

    static SavedSearchBody make(const QString& query, const ArticleSearchFilters& filters);

    // "query", "scope", then "channel_id" and "feed_id" only when present.
    void encode(JSONObjectWriter& json) const;
};
