/*
 * Turns one article-list answer into a page of articles and paging state. Each key is read
 * independently into a page that starts with the header's defaults.
 */
#include "Networking/FeedItemsPage.h"

#include "Support/JSONReader.h"

FeedItemsPage FeedItemsPage::decode(const JSONObjectReader& json)
{
    FeedItemsPage page;
    page.items = json.arrayOrEmpty(QStringLiteral("items"), &FeedItem::decode);
    // The fallbacks are the fresh page's own values, 1 and 20, so the header alone sets them.
    page.page = json.int64(QStringLiteral("page"), page.page);
    page.limit = json.int64(QStringLiteral("limit"), page.limit);
    page.totalCount = json.optionalInt64(QStringLiteral("total_count"));
    page.nextCursor = json.optionalString(QStringLiteral("next_cursor"));
    page.hasMore = json.boolean(QStringLiteral("has_more"), false);
    page.hasNewer = json.boolean(QStringLiteral("has_newer"), false);
    page.readItemIDs = json.arrayOrEmpty(QStringLiteral("read_item_ids"), &JSONElement::int64);
    page.topChannels = json.arrayOrEmpty(QStringLiteral("top_channels"), &FrontTopChannel::decode);
    return page;
}
