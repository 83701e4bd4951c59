/*
 * Builds the JSON form of an import, counting its items by status in the same pass that lists
 * them, so that the counts and the list agree.
 */
#include "StoredImport.h"

#include <QJsonArray>

QJsonObject StoredImport::toJson() const
{
    qint64 pending = 0;
    qint64 added = 0;
    qint64 alreadySubscribed = 0;
    qint64 failed = 0;
    qint64 invalid = 0;
    QJsonArray itemArray;
    for (const Item& item : items) {
        // Each comparison adds 1 or 0. An item whose status is none of these five strings still
        // counts in "total".
        pending += item.status == QLatin1String("pending");
        added += item.status == QLatin1String("added");
        alreadySubscribed += item.status == QLatin1String("already_subscribed");
        failed += item.status == QLatin1String("failed");
        invalid += item.status == QLatin1String("invalid");
        QJsonObject object {
            { QStringLiteral("title"), item.title },
            { QStringLiteral("url"), item.url.isEmpty() ? QJsonValue() : QJsonValue(item.url) },
            { QStringLiteral("channel_name"), item.channelName },
            { QStringLiteral("is_private"), item.isPrivate },
            { QStringLiteral("status"), item.status },
        };
        // Absent values leave their key out here, while an empty url keeps its key with null.
        if (item.channelID)
            object.insert(QStringLiteral("channel_id"), *item.channelID);
        if (item.error)
            object.insert(QStringLiteral("error"), *item.error);
        itemArray.append(object);
    }
    // "done" is derived from the count: two added items and one pending give false with a total of
    // 3. An import without items is done at once.
    return QJsonObject {
        { QStringLiteral("id"), id },
        { QStringLiteral("filename"), filename },
        { QStringLiteral("done"), pending == 0 },
        { QStringLiteral("counts"), QJsonObject {
              { QStringLiteral("total"), qint64(items.size()) },
              { QStringLiteral("pending"), pending },
              { QStringLiteral("added"), added },
              { QStringLiteral("already_subscribed"), alreadySubscribed },
              { QStringLiteral("failed"), failed },
              { QStringLiteral("invalid"), invalid },
          } },
        { QStringLiteral("items"), itemArray },
    };
}
