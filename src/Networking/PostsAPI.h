#pragma once

#include "Networking/FeedItemsPage.h"
#include "Networking/RefreshResult.h"
#include "Networking/SidebarSelection.h"
#include "Support/CancellationToken.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// What the application state asks of the service for its article list.
class PostsAPI {
public:
    virtual ~PostsAPI() = default;

    // One page of the selection's articles; `cursor` is the previous page's next cursor.
    // Collections have screens of their own: for them this throws CancelledError.
    virtual QCoro::Task<FeedItemsPage> posts(SidebarSelection selection, std::optional<QString> cursor) = 0;
    // Asks the service to fetch the feeds of the channel, or all feeds, now. Cancelling
    // `cancellation` abandons the request.
    virtual QCoro::Task<RefreshResult> refreshFeeds(std::optional<qint64> channelID, CancellationToken cancellation) = 0;
};
