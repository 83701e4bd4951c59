#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

// An OPML import: one item per feed of the file. While it runs (`runStartedAt` set), its
// items are "pending"; when the simulated work is done each becomes "added",
// "already_subscribed", "failed" or "invalid".
struct StoredImport {
    struct Item {
        QString title;
        QString url;
        std::optional<qint64> channelID;
        QString channelName;
        bool isPrivate = false;
        QString status;
        std::optional<QString> error;
    };

    QString id;
    QString filename;
    std::vector<Item> items;
    std::optional<QDateTime> runStartedAt;

    QJsonObject toJson() const;
};
