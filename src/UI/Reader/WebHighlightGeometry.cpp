/*
 * Turns the JSON layout report of a page into rectangles by highlight id. decode() checks keys and
 * types but takes a box as a list of numbers of any length; rectangles() then checks the values.
 * Because of this split, a box with three numbers costs only itself and not the whole report.
 */
#include "UI/Reader/WebHighlightGeometry.h"

#include "Support/JSONElement.h"
#include "Support/JSONReader.h"

#include <algorithm>
#include <cmath>

namespace {

std::vector<double> reportedBox(const JSONElement& element)
{
    std::vector<double> result;
    const qsizetype count = element.count();
    result.reserve(size_t(count));
    for (qsizetype i = 0; i < count; ++i)
        result.push_back(element.at(i).number());
    return result;
}

WebHighlightGeometry::Item decodeReportedItem(const JSONObjectReader& json)
{
    return {json.int64(QStringLiteral("id")), json.array(QStringLiteral("rects"), &reportedBox)};
}

bool isUsableBox(const std::vector<double>& box)
{
    // Comes first because the indexes below, and those in rectangles(), rely on there being four
    // values.
    if (box.size() != 4)
        return false;
    // The limit holds for width and height as well as position. [-20, 5, 100, 18] passes, while a
    // width of 0 or a coordinate of exactly 10,000,000 does not.
    const bool bounded = std::all_of(box.begin(), box.end(), [](double value) {
        return std::isfinite(value) && std::abs(value) < WebHighlightGeometry::coordinateLimit;
    });
    return bounded && box[2] > 0 && box[3] > 0;
}

} // namespace

WebHighlightGeometry WebHighlightGeometry::decode(const QByteArray& json)
{
    const JSONObjectReader reader = JSONObjectReader::fromBytes(json);
    WebHighlightGeometry geometry;
    geometry.items = reader.array(QStringLiteral("items"), &decodeReportedItem);
    geometry.columnLeft = reader.number(QStringLiteral("columnLeft"));
    geometry.selecting = reader.boolean(QStringLiteral("selecting"));
    return geometry;
}

std::map<qint64, std::vector<QRectF>> WebHighlightGeometry::rectangles() const
{
    std::map<qint64, std::vector<QRectF>> result;
    for (const Item& item : items) {
        std::vector<QRectF> kept;
        for (const auto& box : item.rects) {
            if (isUsableBox(box))
                kept.emplace_back(box[0], box[1], box[2], box[3]);
        }
        result[item.id] = std::move(kept);
    }
    return result;
}
