#include "State/AppStateFixture.h"
#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"
#include "UI/Articles/ArticleNavigationViewController.h"
#include "UI/Articles/ArticlePreviewCell.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"
#include "UI/Articles/FeedItemListModel.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

using namespace state_testing;

QByteArray pageJSON(const std::vector<FeedItem>& items, bool hasNewer, bool hasMore)
{
    QByteArray list;
    for (const FeedItem& item : items) {
        if (!list.isEmpty())
            list += ',';
        list += QStringLiteral(R"({"id":%1,"feed_id":40,"title":"Post %1","cursor":"c%1"})").arg(item.id).toUtf8();
    }
    return "{\"items\":[" + list + "],\"has_newer\":" + (hasNewer ? "true" : "false") + ",\"has_more\":"
        + (hasMore ? "true" : "false") + "}";
}

std::vector<FeedItem> run(qint64 newest, int count)
{
    std::vector<FeedItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back(post(newest - i));
    return items;
}

// The application's own navigation state serves the pane; these tests drive it through the
// state's list and the fake posts role.
class NavigationPaneTest : public AppStateTest {
protected:
    void open(qint64 id)
    {
        state->setSelectedItemID(id);
        state->articleNavigation().begin(state->selection(), *state->selectedItem(), state->items(), {});
        settle();
    }

    void makePane(ImageLoader* images = nullptr)
    {
        pane = std::make_unique<ArticleNavigationViewController>(state.get(), nullptr, images);
        pane->resize(360, 600);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }

    ~NavigationPaneTest() override { pane.reset(); }

    std::unique_ptr<ArticleNavigationViewController> pane;
};

TEST_F(NavigationPaneTest, ShowsTheOpenArticleAmongItsNeighboursAndOpensOnClick)
{
    show(SidebarSelection::channel(5), page({ 9, 8, 7, 6, 5, 4, 3, 2, 1 }));
    loadNavigation({ channel(5, true, QStringLiteral("Morning Brief")) });
    makePane();
    open(7);
    transport->answerData(QStringLiteral("/feed-items"), pageJSON(run(9, 9), false, false));
    settle();
    const FeedItemListModel& rows = pane->model();
    ASSERT_EQ(rows.rowCount(), int(state->articleNavigation().items().size()));
    const std::optional<int> openRow = rows.rowOf(7);
    ASSERT_TRUE(openRow);
    EXPECT_EQ(pane->table()->selectionModel()->selectedIndexes().value(0).row(), *openRow);
    ASSERT_EQ(pane->scope()->count(), 2);
    EXPECT_EQ(pane->scope()->itemText(0), QStringLiteral("All feeds in Morning Brief"));
    EXPECT_EQ(pane->scope()->itemText(1), QStringLiteral("This feed"));

    ASSERT_EQ(rows.rowCount(), 9);
    const QModelIndex other = rows.index(*openRow + 1);
    QTest::mouseClick(pane->table()->viewport(), Qt::LeftButton, {}, pane->table()->visualRect(other).center());
    EXPECT_EQ(state->selectedItemID(), 6);
}

TEST_F(NavigationPaneTest, RowsOnScreenStayPutWhenNewerArticlesArriveAbove)
{
    show(SidebarSelection::channel(5), page({ 50 }));
    makePane();
    open(50);
    // Only the open article is listed until the page around it arrives.
    EXPECT_EQ(pane->model().rowCount(), 1);
    EXPECT_EQ(pane->status()->text(), QStringLiteral("Loading articles…"));
    transport->answerData(QStringLiteral("/feed-items"), pageJSON(run(60, 30), true, true));
    settle();
    ASSERT_EQ(pane->model().rowCount(), 30);
    EXPECT_TRUE(pane->status()->isHidden());
    // The open article was scrolled into view now that its neighbours are there.
    const QListView& table = *pane->table();
    const QRect openRect = table.visualRect(pane->model().index(10));
    EXPECT_GE(openRect.top(), 0);
    EXPECT_LE(openRect.bottom(), table.viewport()->height());

    // The person scrolls to look at other rows, away from both edges.
    QScrollBar* bar = pane->table()->verticalScrollBar();
    bar->setValue(5 * 156 + 20);
    settle();
    const int topRow = table.indexAt(QPoint(1, 1)).row();
    const qint64 topID = pane->model().item(topRow)->id;
    const int topOffset = table.visualRect(table.indexAt(QPoint(1, 1))).top();

    // A read mark changes nothing on screen: the list is not pulled back to the open article.
    state->markAllRead();
    settle();
    EXPECT_EQ(table.indexAt(QPoint(1, 1)).row(), topRow);

    // Newer articles arrive above: the rows on screen keep their places.
    detach(state->articleNavigation().load(ArticleNavigationState::Direction::newer));
    settle();
    transport->answerData(QStringLiteral("/feed-items"), pageJSON(run(65, 5), true, false));
    settle();
    ASSERT_EQ(pane->model().rowCount(), 35);
    const QModelIndex top = table.indexAt(QPoint(1, 1));
    EXPECT_EQ(pane->model().item(top.row())->id, topID);
    EXPECT_EQ(table.visualRect(top).top(), topOffset);
}

TEST_F(NavigationPaneTest, ARowReadsOutItsFeedTheReadingMarkAndItsExcerpt)
{
    show(SidebarSelection::channel(5), page({ 3, 2, 1 }));
    makePane();
    open(2);
    QByteArray items;
    for (const int id : { 3, 2, 1 }) {
        items += QStringLiteral(R"(%1{"id":%2,"feed_id":40,"title":"Post %2","cursor":"c%2","feed_title":"Harbour Notes",)"
                                R"("content":"<p>Lamp %2 was lit.</p>"})")
                     .arg(id == 3 ? "" : ",")
                     .arg(id)
                     .toUtf8();
    }
    transport->answerData(QStringLiteral("/feed-items"), R"({"items":[)" + items + R"(],"has_newer":false,"has_more":false})");
    settle();
    ASSERT_EQ(pane->model().rowCount(), 3);

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pane->table());
    ASSERT_TRUE(list && list->tableInterface());
    const auto readOut = [&](qint64 id) {
        QAccessibleInterface* cell = list->tableInterface()->cellAt(*pane->model().rowOf(id), 0);
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    struct Case {
        qint64 open;
        qint64 row;
        QString text;
    };
    const Case cases[] = {
        { 2, 2, QStringLiteral("Harbour Notes: Post 2. Reading. Lamp 2 was lit.") },
        { 2, 3, QStringLiteral("Harbour Notes: Post 3. Lamp 3 was lit.") },
        // The mark follows the open article.
        { 3, 3, QStringLiteral("Harbour Notes: Post 3. Reading. Lamp 3 was lit.") },
        { 3, 2, QStringLiteral("Harbour Notes: Post 2. Lamp 2 was lit.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        if (state->selectedItemID() != c.open) {
            state->setSelectedItemID(c.open);
            settle();
        }
        EXPECT_EQ(readOut(c.row), c.text);
    }
}

TEST_F(NavigationPaneTest, ThumbnailsAreDecodedForTheirSlotAndLetGoWhenTheRowsAreReplaced)
{
    StaticHttpServer server;
    const QByteArray picture = testing_support::encoded(testing_support::solidImage(1280, 720), "jpeg");
    const auto pictureURL = [&](qint64 id) { return server.url(QStringLiteral("/%1.jpg").arg(id)); };
    ImageLoader loader(std::make_unique<QNetworkAccessManager>(), nullptr, nullptr);
    makePane(&loader);
    auto* cell = qobject_cast<ArticlePreviewCell*>(pane->table()->itemDelegate());
    ASSERT_TRUE(cell);

    // Two lists in turn, each around its open article.
    for (const qint64 first : { 3, 13 }) {
        SCOPED_TRACE(first);
        show(SidebarSelection::channel(first), page({ first, first - 1, first - 2 }));
        open(first - 1);
        QByteArray items;
        for (qint64 id = first; id > first - 3; --id) {
            server.serve(pictureURL(id).path(), StaticHttpServer::Response(picture, "image/jpeg"));
            items += QStringLiteral(R"(%1{"id":%2,"feed_id":40,"title":"Post %2","cursor":"c%2","image_url":"%3"})")
                         .arg(id == first ? "" : ",")
                         .arg(id)
                         .arg(pictureURL(id).toString())
                         .toUtf8();
        }
        transport->answerData(QStringLiteral("/feed-items"), R"({"items":[)" + items + R"(],"has_newer":false,"has_more":false})");
        settle();
        ASSERT_EQ(pane->model().rowCount(), 3);
        ASSERT_TRUE(testing_support::waitUntil([&] { return cell->images().holds(pictureURL(first)); }));
        const QImage thumbnail = cell->images().image(pictureURL(first));
        // Enough to fill the 56-point square on any screen this test meets, far from the whole.
        const double side = ArticlePreviewCell::thumbnailSide * pane->devicePixelRatioF();
        EXPECT_GE(std::min(thumbnail.width(), thumbnail.height()), side);
        EXPECT_LE(thumbnail.height(), 2 * side);
        if (first == 13) {
            for (const qint64 old : { 3, 2, 1 })
                EXPECT_FALSE(cell->images().holds(pictureURL(old))) << old;
        }
    }
    pane.reset();
}

TEST_F(NavigationPaneTest, EdgesAskForMoreOnlyWhenTheStateHasMore)
{
    show(SidebarSelection::channel(5), page({ 50 }));
    makePane();
    open(50);
    transport->answerData(QStringLiteral("/feed-items"), pageJSON(run(60, 30), false, true));
    settle();
    QScrollBar* bar = pane->table()->verticalScrollBar();
    const size_t asked = transport->sentTo(QStringLiteral("/feed-items")).size();
    bar->setValue(0);
    bar->setValue(1);
    settle();
    EXPECT_EQ(transport->sentTo(QStringLiteral("/feed-items")).size(), asked);
    EXPECT_FALSE(pane->previousButton()->isEnabled() && pane->model().rowOf(50) == 0);

    bar->setValue(bar->maximum());
    settle();
    ASSERT_EQ(transport->sentTo(QStringLiteral("/feed-items")).size(), asked + 1);
    EXPECT_EQ(pane->status()->text(), QStringLiteral("Loading articles…"));
    // While it loads, more scrolling asks for nothing.
    bar->setValue(bar->maximum() - 1);
    settle();
    EXPECT_EQ(transport->sentTo(QStringLiteral("/feed-items")).size(), asked + 1);
    transport->answer(QStringLiteral("/feed-items"), 500, QByteArray(R"({"message":"Down for a moment"})"));
    settle();
    EXPECT_FALSE(pane->status()->isHidden());
    EXPECT_FALSE(pane->retry()->isHidden());
    pane->retry()->click();
    settle();
    EXPECT_EQ(transport->sentTo(QStringLiteral("/feed-items")).size(), asked + 2);
}

} // namespace
