#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A channel as the service keeps it: a named, ordered list of feeds owned by one person.
struct StoredChannel {
    qint64 id = 0;
    QString slug;
    QString name;
    std::optional<QString> description;
    bool isPublic = false;
    QString ownerUsername;
    qint64 subscriberCount = 0;
    QDateTime createdAt;
    // In the owner's order.
    std::vector<qint64> feedIDs;
};
