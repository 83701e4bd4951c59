/*
 * Sorts a copy of the given highlights by looking each id up in a position map, and reads the ids
 * off a list in its order.
 */
#include "UI/Reader/HighlightOrder.h"

#include <algorithm>
#include <limits>

std::vector<Highlight> HighlightOrder::sorted(std::vector<Highlight> highlights, const std::map<qint64, qint64>& positions)
{
    const auto position = [&positions](const Highlight& highlight) {
        const auto found = positions.find(highlight.id);
        // A missing id gets the largest qint64: with positions {7: 40}, highlight 7 precedes 3,
        // and 3 precedes 5.
        return found == positions.end() ? std::numeric_limits<qint64>::max() : found->second;
    };
    std::stable_sort(highlights.begin(), highlights.end(), [&position](const Highlight& a, const Highlight& b) {
        const qint64 pa = position(a);
        const qint64 pb = position(b);
        return pa != pb ? pa < pb : a.id < b.id;
    });
    return highlights;
}

std::vector<qint64> HighlightOrder::ids(const std::vector<Highlight>& highlights)
{
    std::vector<qint64> ids;
    ids.reserve(highlights.size());
    for (const Highlight& highlight : highlights)
        ids.push_back(highlight.id);
    return ids;
}
