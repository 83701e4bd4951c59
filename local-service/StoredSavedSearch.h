#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// A saved search. The channel and feed names are kept from when it was saved, so that a
// search whose channel or feed is gone can still name it.
struct StoredSavedSearch {
    qint64 id = 0;
    QString query;
    QString scope;
    std::optional<qint64> channelID;
    std::optional<QString> channelName;
    std::optional<qint64> feedID;
    std::optional<QString> feedTitle;
    // Matches published after this are new.
    QDateTime lastViewedAt;
};
