#pragma once

#include <QByteArray>
#include <QRectF>
#include <map>
#include <vector>

// The layout report of the page's highlights script: each marked highlight's boxes in the
// coordinates of the overlay above the web view, where the article column begins, and whether
// the person is selecting text. The page is outside input: a report of the wrong shape is
// refused whole, and boxes no layout could use are dropped one by one.
class WebHighlightGeometry {
public:
    struct Item {
        qint64 id = 0;
        // Each box as [x, y, width, height], as reported.
        std::vector<std::vector<double>> rects;
    };

    std::vector<Item> items;
    double columnLeft = 0;
    bool selecting = false;

    // Every key is required and every value must have its type; throws JSONDecodeError.
    static WebHighlightGeometry decode(const QByteArray& json);

    // Each highlight's usable boxes, by id: four finite numbers within ten million points of the
    // origin and a positive width and height. A later item with the same id replaces an earlier
    // one; an item whose boxes are all unusable maps to an empty list.
    std::map<qint64, std::vector<QRectF>> rectangles() const;

    // Boxes this far from the origin or further are refused.
    static constexpr double coordinateLimit = 10'000'000;
};
