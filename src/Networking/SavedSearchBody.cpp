/*
 * Copies a query and the relevant filters into a body of its own, then writes that body as JSON.
 */
#include "Networking/SavedSearchBody.h"

#include "Networking/ArticleSearchFilters.h"
#include "Support/JSONWriter.h"

SavedSearchBody SavedSearchBody::make(const QString& query, const ArticleSearchFilters& filters)
{
    // Filled by position: both ids have the same type, so swapping them would compile.
    return { query, filters.scope, filters.channelID, filters.feedID };
}

void SavedSearchBody::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("query"), query);
    json.add(QStringLiteral("scope"), scope);
    json.addOptional(QStringLiteral("channel_id"), channel_id);
    json.addOptional(QStringLiteral("feed_id"), feed_id);
}
