#pragma once

#include "Networking/SidebarSelection.h"

#include <QString>
#include <QUrl>
#include <optional>

// One row of the feed filter pane: what it is called and what choosing it selects.
struct FeedFilterRow {
    QString title;
    SidebarSelection selection;
    std::optional<qint64> count;
    std::optional<QUrl> faviconURL;
    bool isPrivate = false;
};
