#pragma once

#include "Reader/TextRange.h"

#include <map>
#include <optional>
#include <vector>

// Links reader text to the reader document's plain text: every UTF-16 unit of the rendered
// text has the source offset it was rendered from, or none for text the renderer made up
// (markers, line breaks, attachment characters, generated lines). A table stands in the text
// as one attachment character, so its source range is kept apart, under that character.
struct ReaderSourceMap {
    std::vector<std::optional<qint64>> offsets;
    // Rendered location of a table's attachment character to the source range of its text.
    std::map<qint64, TextRange> embeddedRanges;

    // The source range that a rendered range covers, from its first to its last mapped unit
    // (tables included); nothing when the range is empty, out of bounds or wholly unmapped.
    std::optional<TextRange> sourceRange(TextRange rendered) const;
    // The rendered runs whose units come from `source`, in text order; a unit without a
    // source or from outside `source` ends a run. Tables are not looked into here: their own
    // renderers map their text.
    std::vector<TextRange> renderedRanges(TextRange source) const;

private:
    // A stretch of rendered units whose source offsets follow one another.
    struct Run {
        qint64 rendered;
        qint64 source;
        qint64 length;
    };
    // The offsets as runs, made on the first look-up: a map is filled once, then only read, so
    // each look-up goes through the runs instead of every unit of the text.
    const std::vector<Run>& runs() const;
    mutable std::optional<std::vector<Run>> m_runs;
};
