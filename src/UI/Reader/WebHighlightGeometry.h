#pragma once

#include <QJsonValue>
#include <QRectF>
#include <optional>
#include <vector>

// Where the page's marks lie, as the highlights script reports them.
struct WebHighlightGeometry {
    struct Item {
        qint64 id = 0;
        std::vector<QRectF> rects;
    };
    std::vector<Item> items;
    double columnLeft = 0;
    bool selecting = false;

    // Every key required; nothing for a report of another shape.
    static std::optional<WebHighlightGeometry> decode(const QJsonValue& body);
};
