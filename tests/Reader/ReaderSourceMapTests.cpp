#include "Reader/ReaderSourceMap.h"

#include <gtest/gtest.h>

namespace {

// "ab\n• cd" rendered from source "ab cd": units 2 (a line break) and 3-4 (a marker and its
// tab) have no source; a table's attachment character sits at 7 and covers source 10..20.
ReaderSourceMap fixture()
{
    ReaderSourceMap map;
    map.offsets = { 0, 1, std::nullopt, std::nullopt, std::nullopt, 3, 4, std::nullopt, std::nullopt };
    map.embeddedRanges[7] = { 10, 10 };
    return map;
}

} // namespace

TEST(ReaderSourceMap, SourceRangeOfRenderedRanges)
{
    struct Case {
        TextRange rendered;
        std::optional<TextRange> source;
    };
    const ReaderSourceMap map = fixture();
    for (const Case& c : {
             Case { { TextRange::notFound, 2 }, std::nullopt },
             Case { { 0, 0 }, std::nullopt },
             Case { { 5, 5 }, std::nullopt }, // one past the end
             Case { { 8, 1 }, std::nullopt }, // ends exactly at the end, but unmapped
             Case { { 2, 3 }, std::nullopt }, // only a line break, a marker and a tab
             Case { { 0, 1 }, TextRange { 0, 1 } },
             Case { { 0, 7 }, TextRange { 0, 5 } }, // across the line break, including source 2
             Case { { 6, 2 }, TextRange { 4, 16 } }, // the table's range joins the text's
             Case { { 7, 2 }, TextRange { 10, 10 } },
             Case { { 0, 9 }, TextRange { 0, 20 } } }) {
        EXPECT_EQ(map.sourceRange(c.rendered), c.source) << c.rendered.location << "+" << c.rendered.length;
    }
}

TEST(ReaderSourceMap, RenderedRangesOfSourceRanges)
{
    struct Case {
        TextRange source;
        std::vector<TextRange> rendered;
    };
    const ReaderSourceMap map = fixture();
    for (const Case& c : {
             Case { { 0, 0 }, {} },
             Case { { 0, 5 }, { { 0, 2 }, { 5, 2 } } }, // two paragraphs, two runs
             Case { { 1, 3 }, { { 1, 1 }, { 5, 1 } } },
             Case { { 2, 1 }, {} }, // collapsed away, never rendered
             Case { { 10, 5 }, {} } }) { // inside the table: its own map answers
        EXPECT_EQ(map.renderedRanges(c.source), c.rendered) << c.source.location << "+" << c.source.length;
    }
}

TEST(ReaderSourceMap, RenderedUnitsSideBySideMakeOneRunWhateverTheirSources)
{
    struct Case {
        TextRange source;
        std::vector<TextRange> rendered;
    };
    // "abcd" rendered from "ab cd" (a space collapsed away), then "e" rendered from source 9,
    // then "f" from source 6, out of the source's order.
    ReaderSourceMap map;
    map.offsets = { 0, 1, 3, 4, 9, 6 };
    for (const Case& c : {
             Case { { 0, 5 }, { { 0, 4 } } }, // the collapsed space does not split the run
             Case { { 1, 3 }, { { 1, 2 } } },
             Case { { 4, 6 }, { { 3, 3 } } }, // "d", "e" and "f", whatever order their sources are in
             Case { { 6, 1 }, { { 5, 1 } } },
             Case { { 5, 1 }, {} } }) {
        EXPECT_EQ(map.renderedRanges(c.source), c.rendered) << c.source.location << "+" << c.source.length;
    }
}
