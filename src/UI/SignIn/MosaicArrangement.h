#pragma once

#include "UI/SignIn/ShowcaseTile.h"

#include <QSizeF>
#include <QTransform>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// Where the mosaic's cards go: columns of cards on a square plane, tilted into an isometric
// view, each column sliding endlessly at its own speed. Every random choice comes from
// SplitMix64 with fixed seeds, so the same tiles always give the same picture.
namespace MosaicArrangement {
inline constexpr int placeholderCount = 18;
inline constexpr double columnWidth = 232;
inline constexpr double gap = 10;
inline constexpr double pitch = columnWidth + gap;
inline constexpr size_t perColumn = 12;
inline constexpr double slowest = 5;
inline constexpr double fastest = 10.5;
inline constexpr uint64_t phaseSeedOffset = 7919;
inline constexpr double squash = 0.57735;
inline constexpr double scale = 1.3;
inline constexpr double headroom = 1.2;

// The published 64-bit generator.
struct SplitMix64 {
    uint64_t state;
    uint64_t next();
    // An output as a number in [0, 1).
    double unit();
};

using Entry = std::optional<ShowcaseTile>;  // absent: a placeholder card

// Fisher–Yates from the back, driven by SplitMix64 seeded with (seed + 1) × the golden gamma.
template <class T>
std::vector<T> shuffled(std::vector<T> list, uint64_t seed)
{
    if (list.size() < 2)
        return list;
    SplitMix64 random { (seed + 1) * 0x9E3779B97F4A7C15ULL };
    for (size_t i = list.size() - 1; i >= 1; --i) {
        const size_t j = size_t(random.next() % (i + 1));
        if (j != i)
            std::swap(list[i], list[j]);
    }
    return list;
}

// The run of `order` that column `column` shows, in the column's own order.
std::vector<Entry> columnPosts(const std::vector<Entry>& order, size_t column, size_t count);
// Speeds in [lower, upper], neighbours at least 1 apart where the range allows.
std::vector<double> columnSpeeds(int count, double lower, double upper);
// The fraction of a loop at which column `column` starts.
double phase(size_t column);

struct Column {
    std::vector<Entry> posts;
    std::vector<double> heights;
    double x = 0;
    double loopHeight = 0;  // one pass: the cards and a gap below each
    double speed = 0;       // points per second
    bool upward = true;
    double phase = 0;

    // How far the track has moved up after `seconds` of drift; at rest (absent) it stands at
    // its phase.
    double offset(std::optional<double> seconds) const;
};

// The side of the smallest square plane that covers a view of `size` once tilted, plus one
// column.
double coveringSide(QSizeF size);
// The columns of a plane of side `side`; `height(entry, width, index)` gives a card's height.
using CardHeight = std::function<double(const Entry& entry, double width, int index)>;
std::vector<Column> columns(const std::vector<Entry>& tiles, double side, const CardHeight& height);
// Plane to view: the plane's centre on the view's, turned 45° and squashed to an isometric
// floor.
QTransform transform(QSizeF viewSize, double side);
} // namespace MosaicArrangement
