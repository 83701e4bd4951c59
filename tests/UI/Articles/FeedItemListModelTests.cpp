#include "State/AppStateFixture.h"
#include "UI/Articles/FeedItemListModel.h"

#include <QSignalSpy>

namespace {

using state_testing::posts;

TEST(FeedItemListModelTest, AddedArticlesAreInsertedAndOtherChangesReset)
{
    struct Case {
        const char* name;
        std::vector<FeedItem> next;
        int insertedFirst; // -1: no insertion
        int insertedLast;
        bool reset;
    };
    const std::vector<Case> cases {
        { "a further page", posts({ 5, 4, 3, 2, 1 }), 3, 4, false },
        { "newer articles", posts({ 7, 6, 5, 4, 3 }), 0, 1, false },
        { "the same articles", posts({ 5, 4, 3 }), -1, -1, false },
        { "another list", posts({ 9, 8 }), -1, -1, true },
        { "one article gone", posts({ 5, 3 }), -1, -1, true },
        { "nothing", {}, -1, -1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedItemListModel model;
        model.setItems(posts({ 5, 4, 3 }));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        const FeedItemListModel::Change change = model.setItems(c.next);
        EXPECT_EQ(change.replaced, c.reset);
        EXPECT_EQ(change.count, c.insertedFirst >= 0 ? c.insertedLast - c.insertedFirst + 1 : 0);
        if (c.insertedFirst >= 0) {
            EXPECT_EQ(change.first, c.insertedFirst);
        }
        ASSERT_EQ(model.rowCount(), int(c.next.size()));
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.data(model.index(row), FeedItemListModel::itemIDRole).toLongLong(), c.next[size_t(row)].id);
        EXPECT_EQ(reset.count(), c.reset ? 1 : 0);
        ASSERT_EQ(inserted.count(), c.insertedFirst >= 0 ? 1 : 0);
        if (c.insertedFirst >= 0) {
            EXPECT_EQ(inserted[0][1].toInt(), c.insertedFirst);
            EXPECT_EQ(inserted[0][2].toInt(), c.insertedLast);
        }
    }
}

} // namespace
