/*
 * Translates ranges between rendered text and source text. sourceRange() reads the offsets unit by
 * unit and folds them into one span. renderedRanges() works on runs, a compact form of the same
 * offsets that is built on first use and kept, so the offsets must not change after that.
 */
#include "Reader/ReaderSourceMap.h"

#include <algorithm>

std::optional<TextRange> ReaderSourceMap::sourceRange(TextRange rendered) const
{
    // Subtracting the location, already known not to be negative, avoids the overflow that adding
    // it to a huge length could cause.
    if (rendered.location < 0 || rendered.length < 1
        || rendered.length > qint64(offsets.size()) - rendered.location)
        return std::nullopt;
    std::optional<qint64> first;
    std::optional<qint64> last; // exclusive
    const auto cover = [&](qint64 start, qint64 end) {
        first = first ? std::min(*first, start) : start;
        last = last ? std::max(*last, end) : end;
    };
    // Gaps are bridged: offsets 5, none, 9 give the source range at 5 with length 5.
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

const std::vector<ReaderSourceMap::Run>& ReaderSourceMap::runs() const
{
    if (m_runs)
        return *m_runs;
    std::vector<Run>& runs = m_runs.emplace();
    for (qint64 i = 0; i < qint64(offsets.size()); ++i) {
        const auto& offset = offsets[size_t(i)];
        if (!offset)
            continue;
        // A unit extends the last run only if it follows on both sides. Offsets 3, 4, none, 5 give
        // a run of length 2 at rendered 0 and one of length 1 at rendered 3.
        if (!runs.empty() && runs.back().rendered + runs.back().length == i && runs.back().source + runs.back().length == *offset)
            ++runs.back().length;
        else
            runs.push_back({ i, *offset, 1 });
    }
    return runs;
}

std::vector<TextRange> ReaderSourceMap::renderedRanges(TextRange source) const
{
    std::vector<TextRange> rendered;
    for (const Run& run : runs()) {
        const qint64 start = std::max(run.source, source.location);
        const qint64 end = std::min(run.source + run.length, source.end());
        if (start >= end)
            continue;
        // For a run at rendered 10 and source 100, source units 105 to 109 give rendered location
        // 15 and length 5.
        const TextRange part { run.rendered + start - run.source, end - start };
        // Parts that touch in the rendered text are joined even when their source offsets do not
        // follow one another.
        if (!rendered.empty() && rendered.back().end() == part.location)
            rendered.back().length += part.length;
        else
            rendered.push_back(part);
    }
    return rendered;
}
