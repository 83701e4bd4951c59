#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The feed a drag from the feed filter pane carries, out of which channel.
struct FeedDrag {
    qint64 channelID = 0;
    qint64 feedID = 0;

    // {"channelID":…,"feedID":…}
    QByteArray encode() const;
    // Both keys as JSON integers, other keys ignored; absent for anything else.
    static std::optional<FeedDrag> decode(const QByteArray& json);

    bool operator==(const FeedDrag&) const = default;
};
