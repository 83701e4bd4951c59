#include "UI/Reader/WebHighlightGeometry.h"

#include <QJsonArray>
#include <QJsonObject>

std::optional<WebHighlightGeometry> WebHighlightGeometry::decode(const QJsonValue& body)
{
    const QJsonObject object = body.toObject();
    const QJsonValue items = object.value(QStringLiteral("items"));
    const QJsonValue columnLeft = object.value(QStringLiteral("columnLeft"));
    const QJsonValue selecting = object.value(QStringLiteral("selecting"));
    if (!items.isArray() || !columnLeft.isDouble() || !selecting.isBool())
        return std::nullopt;
    WebHighlightGeometry geometry;
    geometry.columnLeft = columnLeft.toDouble();
    geometry.selecting = selecting.toBool();
    for (const QJsonValue& entry : items.toArray()) {
        const QJsonValue id = entry.toObject().value(QStringLiteral("id"));
        const QJsonValue rects = entry.toObject().value(QStringLiteral("rects"));
        if (!id.isDouble() || !rects.isArray())
            return std::nullopt;
        Item item { qint64(id.toDouble()), {} };
        for (const QJsonValue& rect : rects.toArray()) {
            const QJsonArray box = rect.toArray();
            if (box.size() != 4)
                return std::nullopt;
            item.rects.emplace_back(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
        }
        geometry.items.push_back(std::move(item));
    }
    return geometry;
}
