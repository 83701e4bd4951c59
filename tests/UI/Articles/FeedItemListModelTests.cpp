/*
 * Checks how the list model moves from one list of articles to the next. Each case sets the same
 * three posts, then a second list, and compares the returned change, the rows now held and the
 * signals sent. Posts added at either end must arrive as one insertion, an equal list must send
 * neither signal, and anything else must reset the model.
 */
#include "State/AppStateFixture.h"
#include "UI/Articles/FeedItemListModel.h"

#include <QSignalSpy>
#include <functional>

namespace {

using state_testing::posts;

TEST(FeedItemListModelTest, AddedArticlesAreInsertedAndOtherChangesReset)
{
    // `next` makes the list taken after the one shown: a list of its own, or the shown list
    // grown by a page, whose other rows are the very articles the model holds.
    struct Case {
        const char* name;
        std::function<PagedFeedItems(PagedFeedItems shown)> next;
        std::vector<qint64> ids;
        int insertedFirst; // -1: no insertion
        int insertedLast;
        bool reset;
    };
    const auto listOf = [](std::initializer_list<qint64> ids) {
        // The list is captured by value, so each case owns its posts and ignores the list shown
        // before.
        return [list = PagedFeedItems(posts(ids))](const PagedFeedItems&) { return list; };
    };
    const std::vector<Case> cases {
        { "a further page", listOf({ 5, 4, 3, 2, 1 }), { 5, 4, 3, 2, 1 }, 3, 4, false },
        { "newer articles", listOf({ 7, 6, 5, 4, 3 }), { 7, 6, 5, 4, 3 }, 0, 1, false },
        { "the same articles", listOf({ 5, 4, 3 }), { 5, 4, 3 }, -1, -1, false },
        { "another list", listOf({ 9, 8 }), { 9, 8 }, -1, -1, true },
        { "one article gone", listOf({ 5, 3 }), { 5, 3 }, -1, -1, true },
        { "nothing", listOf({}), {}, -1, -1, true },
        { "a page added to the shown list",
            [](PagedFeedItems shown) {
                shown.append(posts({ 2, 1 }));
                return shown;
            },
            { 5, 4, 3, 2, 1 }, 3, 4, false },
        { "a page put before the shown list",
            [](PagedFeedItems shown) {
                shown.prepend(posts({ 7, 6 }));
                return shown;
            },
            { 7, 6, 5, 4, 3 }, 0, 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedItemListModel model;
        const PagedFeedItems shown(posts({ 5, 4, 3 }));
        model.setItems(shown);
        // The spies are attached after the first setItems(), so they count only what the second
        // one does.
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const FeedItemListModel::Change change = model.setItems(c.next(shown));
        EXPECT_EQ(change.replaced, c.reset);
        // For rows 3 to 4 the count is 4 - 3 + 1 = 2; without an insertion it is 0, also after a
        // reset.
        EXPECT_EQ(change.count, c.insertedFirst >= 0 ? c.insertedLast - c.insertedFirst + 1 : 0);
        if (c.insertedFirst >= 0) {
            EXPECT_EQ(change.first, c.insertedFirst);
        }
        // A wrong size has to end the test here, as the loop below uses the model's rows to index
        // c.ids.
        ASSERT_EQ(model.rowCount(), int(c.ids.size()));
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.data(model.index(row), FeedItemListModel::itemIDRole).toLongLong(), c.ids[size_t(row)]);
        EXPECT_EQ(reset.count(), c.reset ? 1 : 0);
        ASSERT_EQ(inserted.count(), c.insertedFirst >= 0 ? 1 : 0);
        if (c.insertedFirst >= 0) {
            // rowsInserted carries the parent, the first row and the last row, so the rows are
            // arguments 1 and 2.
            EXPECT_EQ(inserted[0][1].toInt(), c.insertedFirst);
            EXPECT_EQ(inserted[0][2].toInt(), c.insertedLast);
        }
    }
}

} // namespace
