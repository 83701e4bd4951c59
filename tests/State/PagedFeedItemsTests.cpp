#include "State/AppStateFixture.h"
#include "State/PagedFeedItems.h"

#include <functional>

namespace {

using state_testing::post;
using state_testing::posts;

std::vector<qint64> idsByIndex(const PagedFeedItems& list)
{
    std::vector<qint64> ids;
    for (size_t row = 0; row < list.size(); ++row)
        ids.push_back(list[row].id);
    return ids;
}

// Pages added at either end read back in list order, walked and by index, while a copy made
// before keeps the rows it had: a view holds such a copy as its rows.
TEST(PagedFeedItemsTest, PagesAddedAtEitherEndReadBackInOrderAndLeaveCopiesAlone)
{
    struct Case {
        const char* name;
        std::function<void(PagedFeedItems&)> change;
        std::vector<qint64> ids;
    };
    const std::vector<Case> cases {
        { "a page after", [](PagedFeedItems& list) { list.append(posts({ 2, 1 })); }, { 5, 4, 3, 2, 1 } },
        { "a page before", [](PagedFeedItems& list) { list.prepend(posts({ 7, 6 })); }, { 7, 6, 5, 4, 3 } },
        { "pages at both ends",
            [](PagedFeedItems& list) {
                list.append(posts({ 2 }));
                list.prepend(posts({ 6 }));
                list.append(posts({ 1 }));
                list.prepend(posts({ 8, 7 }));
            },
            { 8, 7, 6, 5, 4, 3, 2, 1 } },
        { "empty pages",
            [](PagedFeedItems& list) {
                list.append({});
                list.prepend({});
            },
            { 5, 4, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagedFeedItems list(posts({ 5, 4, 3 }));
        const PagedFeedItems copy = list;
        c.change(list);
        EXPECT_EQ(recordIDs(list), c.ids);
        EXPECT_EQ(idsByIndex(list), c.ids);
        EXPECT_EQ(list.front().id, c.ids.front());
        EXPECT_EQ(recordIDs(std::vector<FeedItem>(list)), c.ids);
        EXPECT_EQ(idsByIndex(copy), (std::vector<qint64> { 5, 4, 3 }));
    }
}

// However long the list grows, the articles already listed are the ones a copy holds: a view
// tells its rows unchanged by that, without reading them.
TEST(PagedFeedItemsTest, ListedArticlesStaySharedAsTheListGrows)
{
    PagedFeedItems list(posts({ 0 }));
    const PagedFeedItems first = list;
    for (qint64 page = 1; page <= 300; ++page) {
        std::vector<FeedItem> items;
        for (qint64 id = page * 25; id < (page + 1) * 25; ++id)
            items.push_back(post(id));
        list.append(std::move(items));
    }
    list.prepend(posts({ -1 }));
    ASSERT_EQ(list.size(), size_t(2 + 300 * 25));
    EXPECT_TRUE(list.sharesRow(1, first, 0));
    EXPECT_EQ(list[1].id, 0);
    EXPECT_EQ(list[2].id, 25);
    EXPECT_EQ(list[list.size() - 1].id, 301 * 25 - 1);
    EXPECT_FALSE(PagedFeedItems(posts({ 0 })).sharesRow(0, first, 0)) << "an equal article is not the same one";
}

// A copy catching up with the list it was made from, or with any other list it is told holds
// its rows from some row on, ends holding the very articles of that list, in its order.
TEST(PagedFeedItemsTest, ACopyCatchesUpWithTheListItWasTakenFrom)
{
    struct Case {
        const char* name;
        std::function<PagedFeedItems(const PagedFeedItems&)> other;
        size_t offset;
        std::vector<qint64> ids;
    };
    const auto grown = [](std::function<void(PagedFeedItems&)> change) {
        return [change](const PagedFeedItems& list) {
            PagedFeedItems other = list;
            change(other);
            return other;
        };
    };
    const std::vector<Case> cases {
        { "a page after", grown([](PagedFeedItems& list) { list.append(posts({ 2, 1 })); }), 0, { 5, 4, 3, 2, 1 } },
        { "a page before", grown([](PagedFeedItems& list) { list.prepend(posts({ 7, 6 })); }), 2, { 7, 6, 5, 4, 3 } },
        { "pages at both ends",
            grown([](PagedFeedItems& list) {
                list.append(posts({ 2 }));
                list.prepend(posts({ 6 }));
                list.append(posts({ 1 }));
            }),
            1, { 6, 5, 4, 3, 2, 1 } },
        { "nothing added", grown([](PagedFeedItems&) {}), 0, { 5, 4, 3 } },
        { "the same articles loaded again", [](const PagedFeedItems&) { return PagedFeedItems(posts({ 5, 4, 3, 2 })); },
            0, { 5, 4, 3, 2 } },
        { "told the wrong row", grown([](PagedFeedItems& list) { list.append(posts({ 2, 1 })); }), 1, { 5, 4, 3, 2, 1 } },
        { "told a row past the end", grown([](PagedFeedItems& list) { list.append(posts({ 2 })); }), 3, { 5, 4, 3, 2 } },
        { "a list of other articles", [](const PagedFeedItems&) { return PagedFeedItems(posts({ 9, 8 })); }, 0, { 9, 8 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagedFeedItems list(posts({ 5, 4 }));
        list.append(posts({ 3 }));
        PagedFeedItems copy = list;
        const PagedFeedItems other = c.other(list);
        copy.catchUp(other, c.offset);
        EXPECT_EQ(idsByIndex(copy), c.ids);
        EXPECT_EQ(recordIDs(copy), c.ids);
        ASSERT_EQ(copy.size(), other.size());
        for (size_t row = 0; row < copy.size(); ++row)
            EXPECT_TRUE(copy.sharesRow(row, other, row)) << row;
        // The copy is a list of its own: pages added to either afterwards stay there.
        copy.append(posts({ 100 }));
        EXPECT_EQ(other.size(), c.ids.size());
    }

    PagedFeedItems empty;
    const PagedFeedItems full(posts({ 2, 1 }));
    empty.catchUp(full, 0);
    EXPECT_EQ(idsByIndex(empty), (std::vector<qint64> { 2, 1 }));
}

} // namespace
