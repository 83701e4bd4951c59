/*
 * Checks two pure functions on navigation lists: moving works out the order after one id is
 * dragged to a new place, and applying sorts records by a saved order of ids. Tables of cases
 * cover stale, repeated and missing ids. An empty optional from moving means that there is no new
 * order to save.
 */
#include "Support/NavigationOrder.h"

#include <gtest/gtest.h>

namespace {

using Ids = std::vector<qint64>;

TEST(NavigationOrder, MovingGivesTheNewOrderOrNothingToSave)
{
    struct Case {
        Ids ids;
        qint64 id;
        // A gap in the list as it stands before the move, from 0 to its size. Moving 10 to gap 3
        // of 10, 20, 30, 40 puts it before 40, giving 20, 30, 10, 40.
        qsizetype index;
        std::optional<Ids> expected;
    };
    const Ids list { 10, 20, 30, 40 };
    // Gaps 1 and 2 both touch 20, so moving it there changes nothing. An unknown id or a gap
    // outside the list gives nothing either, and of two equal ids the first one moves.
    for (const Case& c : {
             Case { list, 10, 3, Ids { 20, 30, 10, 40 } },
             Case { list, 10, 4, Ids { 20, 30, 40, 10 } },
             Case { list, 40, 0, Ids { 40, 10, 20, 30 } },
             Case { list, 30, 1, Ids { 10, 30, 20, 40 } },
             Case { list, 20, 1, std::nullopt },
             Case { list, 20, 2, std::nullopt },
             Case { list, 40, 4, std::nullopt },
             Case { list, 50, 2, std::nullopt },
             Case { list, 10, 5, std::nullopt },
             Case { list, 10, -1, std::nullopt },
             Case { Ids {}, 10, 0, std::nullopt },
             Case { Ids { 10, 20, 10 }, 10, 3, Ids { 20, 10, 10 } },
         }) {
        EXPECT_EQ(NavigationOrder::moving(c.id, c.ids, c.index), c.expected) << c.id << " to " << c.index;
    }
}

struct Record {
    qint64 id;
    // Tells apart records that share an id.
    char tag;
};

Ids idsOf(const std::vector<Record>& records)
{
    Ids ids;
    for (const auto& r : records)
        ids.push_back(r.id);
    return ids;
}

TEST(NavigationOrder, ApplyingPutsSavedIdsFirstAndKeepsTheRestInOrder)
{
    const auto records = [](const Ids& ids) {
        std::vector<Record> out;
        for (qint64 id : ids)
            out.push_back({ id, 'x' });
        return out;
    };
    struct Case {
        Ids saved;
        Ids given;
        Ids expected;
    };
    // With 5, 9, 3 saved and 3, 4, 5, 7 given, 9 has no record and is passed over, 5 and 3 come
    // first, and 4 and 7 follow in their given order. An id saved twice places its record once.
    for (const Case& c : {
             Case { { 5, 9, 3 }, { 3, 4, 5, 7 }, { 5, 3, 4, 7 } },
             Case { { 2, 1 }, { 1, 2, 3 }, { 2, 1, 3 } },
             Case { {}, { 1, 2, 3 }, { 1, 2, 3 } },
             Case { { 1, 2 }, {}, {} },
             Case { { 3, 1, 3 }, { 1, 2, 3 }, { 3, 1, 2 } },
         }) {
        EXPECT_EQ(idsOf(NavigationOrder::applying(c.saved, records(c.given))), c.expected);
    }

    // Records with the same id are all kept: both sixes take the place of the saved 6, in their
    // given order, ahead of 1.
    const std::vector<Record> twins { { 6, 'a' }, { 1, 'b' }, { 6, 'c' } };
    const auto ordered = NavigationOrder::applying(Ids { 6, 1 }, twins);
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].tag, 'a');
    EXPECT_EQ(ordered[1].tag, 'c');
    EXPECT_EQ(ordered[2].tag, 'b');
}

} // namespace
