/*
 * Checks that highlights are sorted by their position, with ties and highlights that have no
 * position settled by id.
 */
#include "UI/Reader/HighlightOrder.h"

#include <gtest/gtest.h>

namespace {

Highlight highlightWithID(qint64 id)
{
    Highlight highlight;
    highlight.id = id;
    return highlight;
}

struct OrderCase {
    const char* name;
    std::vector<qint64> ids;
    // An id missing from this map has no position and must come after those that have one.
    std::map<qint64, qint64> positions;
    std::vector<qint64> expected;
};

class HighlightOrderCases : public ::testing::TestWithParam<OrderCase> { };

TEST_P(HighlightOrderCases, SortsByPositionThenID)
{
    std::vector<Highlight> highlights;
    for (qint64 id : GetParam().ids)
        highlights.push_back(highlightWithID(id));
    EXPECT_EQ(HighlightOrder::ids(HighlightOrder::sorted(highlights, GetParam().positions)), GetParam().expected);
}

// In the first case positions 10, 25 and 40 belong to ids 2, 3 and 1, hence 2, 3, 1. The lambda
// makes the case name part of the test's name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(HighlightOrder, HighlightOrderCases,
    ::testing::Values(OrderCase { "ByPosition", { 3, 1, 2 }, { { 1, 40 }, { 2, 10 }, { 3, 25 } }, { 2, 3, 1 } },
        OrderCase { "SamePositionByID", { 9, 4 }, { { 9, 5 }, { 4, 5 } }, { 4, 9 } },
        OrderCase { "UnplacedLastByID", { 8, 2, 5 }, { { 5, 100 } }, { 5, 2, 8 } },
        OrderCase { "NothingPlaced", { 7, 3 }, {}, { 3, 7 } }, OrderCase { "Empty", {}, {}, {} }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
