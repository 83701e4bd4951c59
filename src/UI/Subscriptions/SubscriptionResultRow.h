#pragma once

#include "Support/AppIcon.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One row of the subscription results: a feed (no feed count) or a channel (with one).
struct SubscriptionResultRow {
    QString title;
    // Present, even empty, makes the row taller.
    std::optional<QString> subtitle;
    AppIcon icon = AppIcon::rss;
    std::optional<QString> favicon;
    bool isPrivate = false;
    std::optional<QString> owner;
    std::optional<qint64> feedCount;
    std::vector<QString> favicons;
    bool isSubscribed = false;
    // Run when the row is activated; a row without one is inert.
    std::function<void()> action;

    bool isChannel() const { return feedCount.has_value(); }
    int height() const;
};
