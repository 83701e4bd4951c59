/*
 * Reads each field on its own through the optional readers, so an absent message does not affect
 * the two counts.
 */
#include "Networking/RefreshResult.h"

#include "Support/JSONReader.h"

RefreshResult RefreshResult::decode(const JSONObjectReader& json)
{
    RefreshResult result;
    result.message = json.optionalString(QStringLiteral("message"));
    result.processed = json.optionalInt64(QStringLiteral("processed"));
    result.feedCount = json.optionalInt64(QStringLiteral("feed_count"));
    return result;
}
