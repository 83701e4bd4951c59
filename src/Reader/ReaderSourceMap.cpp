#include "Reader/ReaderSourceMap.h"

#include <algorithm>

std::optional<TextRange> ReaderSourceMap::sourceRange(TextRange rendered) const
{
    if (rendered.location < 0 || rendered.length < 1
        || rendered.length > qint64(offsets.size()) - rendered.location)
        return std::nullopt;
    std::optional<qint64> first;
    std::optional<qint64> last; // exclusive
    const auto cover = [&](qint64 start, qint64 end) {
        first = first ? std::min(*first, start) : start;
        last = last ? std::max(*last, end) : end;
    };
    for (qint64 i = rendered.location; i < rendered.end(); ++i) {
        if (const auto& offset = offsets[size_t(i)])
            cover(*offset, *offset + 1);
    }
    for (auto it = embeddedRanges.lower_bound(rendered.location);
         it != embeddedRanges.end() && it->first < rendered.end(); ++it)
        cover(it->second.location, it->second.end());
    if (!first)
        return std::nullopt;
    return TextRange { *first, *last - *first };
}

std::vector<TextRange> ReaderSourceMap::renderedRanges(TextRange source) const
{
    std::vector<TextRange> runs;
    for (qint64 i = 0; i < qint64(offsets.size()); ++i) {
        const auto& offset = offsets[size_t(i)];
        if (!offset || !source.contains(*offset))
            continue;
        if (!runs.empty() && runs.back().end() == i)
            ++runs.back().length;
        else
            runs.push_back({ i, 1 });
    }
    return runs;
}
