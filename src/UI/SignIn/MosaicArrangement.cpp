/*
 * Computes the layout and the motion of the mosaic. columns finds how many columns a plane needs,
 * deals each one a run of the shuffled tiles and gives it a speed, a direction and a starting
 * phase. Column::offset then turns elapsed seconds into a position within the loop. coveringSide
 * sizes the plane for a view and transform maps that plane onto the view, so the two have to agree
 * on scale, squash and angle.
 */
#include "UI/SignIn/MosaicArrangement.h"

#include <cmath>

namespace MosaicArrangement {

uint64_t SplitMix64::next()
{
    state += 0x9E3779B97F4A7C15ULL;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double SplitMix64::unit()
{
    // The top 53 bits fit a double exactly, so the largest result is one step of 2^-53 below 1.
    return double(next() >> 11) * 0x1.0p-53;
}

std::vector<Entry> columnPosts(const std::vector<Entry>& order, size_t column, size_t count)
{
    if (order.empty())
        return {};
    const size_t m = std::min(order.size(), count);
    // Columns take consecutive runs that wrap around. With 30 tiles and 12 to a column, column 2
    // starts at 24 and takes 24 to 29, then 0 to 5.
    const size_t start = (column * m) % order.size();
    std::vector<Entry> posts;
    posts.reserve(m);
    for (size_t i = 0; i < m; ++i)
        posts.push_back(order[(start + i) % order.size()]);
    // The + 1 keeps clear of seed 0, which columns uses to shuffle the whole list.
    return shuffled(std::move(posts), column + 1);
}

std::vector<double> columnSpeeds(int count, double lower, double upper)
{
    Q_ASSERT(count >= 0);
    std::vector<double> speeds;
    for (int i = 0; i < count; ++i) {
        double candidate = lower + SplitMix64 { uint64_t(i) }.unit() * (upper - lower);
        if (i > 0) {
            const double previous = speeds.back();
            const double distance = std::abs(candidate - previous);
            // A speed too close to its neighbour moves distance + 1 away, upwards if there is
            // room: after 6.0, a candidate of 6.4 becomes 7.4. The clamp below catches overshoot:
            // with an upper limit of 10.5, 9.9 after 9.5 becomes 10.9 and ends at 10.5.
            if (distance < 1)
                candidate = previous + 1 <= upper ? previous + (distance + 1) : previous - (distance + 1);
        }
        speeds.push_back(std::clamp(candidate, lower, upper));
    }
    return speeds;
}

double phase(size_t column)
{
    return SplitMix64 { uint64_t(column) + phaseSeedOffset }.unit();
}

double Column::offset(std::optional<double> seconds) const
{
    if (!seconds)
        return std::round(phase * loopHeight);
    // Whole loops are dropped, leaving a fraction in [0, 1). With phase 0.25, a loop of 1000 and
    // speed 5, 100 seconds give 0.75, so 750 going up or 250 going down.
    const double travelled = phase + *seconds * speed / loopHeight;
    const double fraction = travelled - std::floor(travelled);
    return upward ? fraction * loopHeight : (1 - fraction) * loopHeight;
}

double coveringSide(QSizeF size)
{
    // Undoes the transform: the height is unsquashed first, then both extents are projected onto
    // axes turned by 45°, where each counts by 1/√2.
    return std::ceil((size.height() / squash + size.width()) * 0.7071067811865476 / scale) + columnWidth;
}

std::vector<Column> columns(const std::vector<Entry>& tiles, double side, const CardHeight& height)
{
    // The last column has no gap after it, hence the added gap. A side of 1000 gives 1010 / 242,
    // rounded up to 5 columns that span 1200, so the first starts at -100 and both sides overhang
    // equally.
    const int count = std::max(1, int(std::ceil((side + gap) / pitch)));
    double x = std::round((side - (count * pitch - gap)) * 0.5);
    const std::vector<double> speeds = columnSpeeds(count, slowest, fastest);
    const std::vector<Entry> order = shuffled(tiles, 0);
    std::vector<Column> result;
    for (int c = 0; c < count; ++c) {
        Column column;
        column.posts = columnPosts(order, size_t(c), perColumn);
        for (size_t k = 0; k < column.posts.size(); ++k) {
            column.heights.push_back(height(column.posts[k], columnWidth, int(k)));
            column.loopHeight += column.heights.back() + gap;
        }
        column.x = x;
        column.speed = speeds[size_t(c)];
        column.upward = c % 2 == 0;
        column.phase = phase(size_t(c));
        result.push_back(std::move(column));
        x += pitch;
    }
    return result;
}

QTransform transform(QSizeF viewSize, double side)
{
    // Applied to a point from the last call to the first.
    QTransform t;
    t.translate(viewSize.width() / 2, viewSize.height() / 2);
    t.scale(scale, scale * squash);
    t.rotate(-45);
    t.translate(-side / 2, -side / 2);
    return t;
}

} // namespace MosaicArrangement
