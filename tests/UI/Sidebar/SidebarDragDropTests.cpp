/*
 * Exercises drag and drop by building the dragged data by hand and calling the sidebar's drop and
 * drag methods directly, with no mouse movement. A drop is judged by its data type, the ids in it,
 * the object it came from, and the proposed parent and index. Index -1 means onto the parent
 * itself, and 0 or more means a gap between its children. Accepted drops pass through the
 * application state to faked services, where the tests check the recorded arguments and then give
 * the answer. Until a channel order is answered the state counts as saving, which blocks further
 * channel drags.
 */
#include "SidebarFixture.h"

#include "UI/Sidebar/FeedDrag.h"
#include "UI/Sidebar/NavigationTableView.h"
#include "UI/Sidebar/PasteboardType.h"

#include <QMimeData>

namespace {

using namespace sidebar_testing;

class SidebarDragDrop : public SidebarTest {
protected:
    void SetUp() override
    {
        // Three owned channels, two subscribed ones and two saved searches give each group enough
        // rows to reorder. The expected indices and id lists in the tests depend on this order.
        showSidebar({ channel(1, true, QStringLiteral("A")), channel(2, true, QStringLiteral("B")),
                        channel(3, true, QStringLiteral("C")), channel(7, false, QStringLiteral("Theirs")),
                        channel(8, false, QStringLiteral("Joined")) },
            { savedSearch(5, QStringLiteral("rust")), savedSearch(6, QStringLiteral("qt")) });
        // Feed 40 starts in channel 1 and channel 2 starts empty; they are the source and the
        // target of the feed moves below.
        loadChannelFeeds(1, { state_testing::feed(40, 1) });
        loadChannelFeeds(2, {});
    }

    // Takes raw bytes and checks nothing, so a test can also build data with a malformed id or
    // payload.
    static std::unique_ptr<QMimeData> idDrag(const QString& type, const QByteArray& text)
    {
        auto data = std::make_unique<QMimeData>();
        data->setData(type, text);
        return data;
    }

    // Encodes through FeedDrag, so the payload has the form that the drop code decodes.
    static std::unique_ptr<QMimeData> feedDrag(qint64 channelID, qint64 feedID)
    {
        return idDrag(PasteboardType::quenlarkFeed(), FeedDrag { channelID, feedID }.encode());
    }

    // The state reloads feed lists after an edit; each is answered with an empty list.
    void answerLatestFeeds()
    {
        // There must be a request still waiting, as the next line answers the newest one. The
        // assertion leaves only this helper, not the test that called it.
        ASSERT_GT(feedAnswers.pendingCount(), 0u);
        feedAnswers.succeed(feedAnswers.count() - 1, std::vector<Feed> {});
        settle();
    }

    // Finds any titled row, not only a group: the tests also pass channels, saved searches and
    // "Bookmarks" as drop targets.
    const SidebarNode* group(const QString& title) const { return &nodeTitled(title); }

    // A null source here stands for the sidebar's own outline. To test a drag that has no source,
    // call validateDrop() on the sidebar directly.
    bool validate(const QMimeData& data, const SidebarNode* parent, int index, const QObject* source = nullptr) const
    {
        return sidebar->validateDrop(data, source ? source : &outline(), parent, index);
    }

    // Serves only as the source object of feed drags; it is never shown or filled.
    NavigationTableView filterPane;
};

// An index counts the gaps before the move, so A, B and C have gaps 0 to 3. B sits at row 1, and
// gaps 1 and 2 would both leave it there, so both are refused; gap 4 is past the end.
TEST_F(SidebarDragDrop, ChannelsMoveOnlyWithinTheirOwnGroup)
{
    struct Case {
        const char* name;
        QByteArray id;
        QString parent;  // empty: the top level
        int index;
        bool accepted;
    };
    // The id must parse as a whole and name a listed channel: "+3" reads as 3 and is accepted,
    // "3a" and the empty text do not parse, and "99" parses but is not in the list.
    const Case cases[] = {
        { "owned to the top of Channels", "3", QStringLiteral("Channels"), 0, true },
        { "owned to the end of Channels", "1", QStringLiteral("Channels"), 3, true },
        { "at its own place", "2", QStringLiteral("Channels"), 1, false },
        { "just below itself", "2", QStringLiteral("Channels"), 2, false },
        { "past the end", "1", QStringLiteral("Channels"), 4, false },
        { "owned into Subscriptions", "1", QStringLiteral("Subscriptions"), 0, false },
        { "subscribed into Channels", "7", QStringLiteral("Channels"), 0, false },
        { "subscribed within Subscriptions", "8", QStringLiteral("Subscriptions"), 0, true },
        { "onto a group header", "1", QStringLiteral("Channels"), -1, false },
        { "onto a channel row", "1", QStringLiteral("B"), -1, false },
        { "between channel rows of a channel", "1", QStringLiteral("B"), 0, false },
        { "into Saved Searches", "1", QStringLiteral("Saved Searches"), 0, false },
        { "at the top level", "1", QString(), 4, false },
        { "an unknown channel", "99", QStringLiteral("Channels"), 0, false },
        { "a signed id", "+3", QStringLiteral("Channels"), 0, true },
        { "an empty id", "", QStringLiteral("Channels"), 0, false },
        { "an id with letters", "3a", QStringLiteral("Channels"), 0, false },
    };
    for (const Case& c : cases) {
        const auto data = idDrag(PasteboardType::quenlarkChannel(), c.id);
        EXPECT_EQ(validate(*data, c.parent.isEmpty() ? nullptr : group(c.parent), c.index), c.accepted) << c.name;
    }
    // The same id and place are accepted in the first case above, so only the source can cause the
    // refusal.
    const auto fromElsewhere = idDrag(PasteboardType::quenlarkChannel(), "3");
    EXPECT_FALSE(validate(*fromElsewhere, group(QStringLiteral("Channels")), 0, &filterPane));
    EXPECT_FALSE(sidebar->validateDrop(*fromElsewhere, nullptr, group(QStringLiteral("Channels")), 0))
        << "a drag from another program has no source";
}

// Two saved searches have gaps 0 to 2. Search 5 is at row 0, so gap 0 is its own place, while gap
// 2 puts it behind search 6.
TEST_F(SidebarDragDrop, SavedSearchesMoveWithinTheirGroup)
{
    struct Case {
        const char* name;
        QByteArray id;
        QString parent;
        int index;
        bool accepted;
    };
    const Case cases[] = {
        { "to the top", "6", QStringLiteral("Saved Searches"), 0, true },
        { "to the end", "5", QStringLiteral("Saved Searches"), 2, true },
        { "at its place", "5", QStringLiteral("Saved Searches"), 0, false },
        { "into Channels", "5", QStringLiteral("Channels"), 0, false },
        { "onto a saved search", "5", QStringLiteral("qt"), -1, false },
        { "an unknown id", "9", QStringLiteral("Saved Searches"), 0, false },
    };
    for (const Case& c : cases) {
        const auto data = idDrag(PasteboardType::quenlarkSavedSearch(), c.id);
        EXPECT_EQ(validate(*data, group(c.parent), c.index), c.accepted) << c.name;
    }
}

TEST_F(SidebarDragDrop, AFeedIsMovedOnlyOntoAnotherOwnedChannelAndOnlyFromTheFilterPane)
{
    struct Case {
        const char* name;
        QString target;
        int index;
        bool accepted;
    };
    const Case cases[] = {
        { "onto another owned channel", QStringLiteral("B"), -1, true },
        { "between rows", QStringLiteral("Channels"), 1, false },
        { "onto its own channel", QStringLiteral("A"), -1, false },
        { "onto a subscribed channel", QStringLiteral("Theirs"), -1, false },
        { "onto a saved search", QStringLiteral("rust"), -1, false },
        { "onto a header", QStringLiteral("Channels"), -1, false },
        { "onto a smart row", QStringLiteral("Bookmarks"), -1, false },
    };
    const auto data = feedDrag(1, 40);
    for (const Case& c : cases)
        EXPECT_EQ(validate(*data, group(c.target), c.index, &filterPane), c.accepted) << c.name;

    // The filter pane's drop onto B is accepted in the table above. Each check here changes one
    // thing, first the source and then the payload.
    const SidebarNode* target = group(QStringLiteral("B"));
    EXPECT_FALSE(validate(*data, target, -1)) << "from the sidebar itself";
    EXPECT_FALSE(sidebar->validateDrop(*data, nullptr, target, -1)) << "from another program";
    // The channel id is a JSON string instead of a number, which is enough for the payload to be
    // refused.
    const auto broken = idDrag(PasteboardType::quenlarkFeed(), R"({"channelID":"1","feedID":40})");
    EXPECT_FALSE(validate(*broken, target, -1, &filterPane));
}

TEST_F(SidebarDragDrop, AnAcceptedDropReordersOrMovesThroughTheState)
{
    const auto channels = idDrag(PasteboardType::quenlarkChannel(), "3");
    ASSERT_TRUE(sidebar->acceptDrop(*channels, &outline(), group(QStringLiteral("Channels")), 0));
    settle();
    ASSERT_EQ(navigation.reorderChannelsCall.calls.size(), 1u);
    // The request carries the whole new order of the owned channels, 1, 2, 3 turned into 3, 1, 2.
    // The subscribed channels 7 and 8 are not part of it.
    EXPECT_EQ(navigation.reorderChannelsCall.calls[0], std::make_tuple(std::vector<qint64> { 3, 1, 2 }, true));
    // Rows 0 to 2 are the fixed ones and row 3 is the Channels header, so row 4 is the first owned
    // channel. This is checked before the request is answered: the new order shows at once.
    EXPECT_EQ(rowTitles()[4], QStringLiteral("  C")) << "the rows follow the state's new order";
    reorderAnswers.succeed(reorderAnswers.count() - 1);
    settle();

    const auto searches = idDrag(PasteboardType::quenlarkSavedSearch(), "6");
    ASSERT_TRUE(sidebar->acceptDrop(*searches, &outline(), group(QStringLiteral("Saved Searches")), 0));
    settle();
    ASSERT_EQ(savedSearchAPI.reorderSavedSearchesCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(savedSearchAPI.reorderSavedSearchesCall.calls[0]), (std::vector<qint64> { 6, 5 }));
    reorderAnswers.succeed(reorderAnswers.count() - 1);
    settle();

    const auto feed = feedDrag(1, 40);
    ASSERT_TRUE(sidebar->acceptDrop(*feed, &filterPane, group(QStringLiteral("B")), -1));
    settle();
    ASSERT_EQ(navigation.moveFeedCall.calls.size(), 1u);
    // The arguments are the feed, the channel it leaves and the channel it joins.
    EXPECT_EQ(navigation.moveFeedCall.calls[0], std::make_tuple(qint64(40), qint64(1), qint64(2)));

    const auto refused = feedDrag(1, 40);
    // acceptDrop() refuses a bad target by itself, without a validateDrop() call before it.
    EXPECT_FALSE(sidebar->acceptDrop(*refused, &filterPane, group(QStringLiteral("Channels")), 0));
}

TEST_F(SidebarDragDrop, WhileAChannelOrderIsSavingChannelsCannotBeDraggedButSavedSearchesCan)
{
    const auto channels = idDrag(PasteboardType::quenlarkChannel(), "3");
    ASSERT_TRUE(sidebar->acceptDrop(*channels, &outline(), group(QStringLiteral("Channels")), 0));
    settle();
    ASSERT_TRUE(state->isSavingChannelOrder());

    // Cleared by hand, so that a true value afterwards could only come from the call that follows.
    outline().navigationDrag.beganDragging = false;
    EXPECT_EQ(sidebar->pasteboardWriter(nodeTitled(QStringLiteral("A"))), nullptr);
    EXPECT_FALSE(outline().navigationDrag.beganDragging) << "a refused drag leaves the flag alone";
    const auto again = idDrag(PasteboardType::quenlarkChannel(), "1");
    // The rows now read C, A, B, so gap 3 would move A to the end. Only the unfinished save makes
    // this drop invalid.
    EXPECT_FALSE(validate(*again, group(QStringLiteral("Channels")), 3));

    // pasteboardWriter() hands the data over to its caller, so it is held in a unique_ptr.
    std::unique_ptr<QMimeData> search(sidebar->pasteboardWriter(nodeTitled(QStringLiteral("rust"))));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->data(PasteboardType::quenlarkSavedSearch()), QByteArray("5"));
    EXPECT_TRUE(outline().navigationDrag.beganDragging);
    // Ends the save, so that no unanswered work is left behind when the test ends.
    reorderAnswers.succeed(reorderAnswers.count() - 1);
    settle();
}

// A subscribed channel can be dragged too, with the same data type as an owned one; keeping it in
// its own group is left to the drop checks.
TEST_F(SidebarDragDrop, OnlyChannelAndSavedSearchRowsCanBeDragged)
{
    std::unique_ptr<QMimeData> data(sidebar->pasteboardWriter(nodeTitled(QStringLiteral("Theirs"))));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList { PasteboardType::quenlarkChannel() });
    EXPECT_EQ(data->data(PasteboardType::quenlarkChannel()), QByteArray("7"));
    for (const char* title : { "Your Front Page", "Bookmarks", "Highlights", "Channels", "Saved Searches" }) {
        outline().navigationDrag.beganDragging = false;
        EXPECT_EQ(sidebar->pasteboardWriter(nodeTitled(QString::fromUtf8(title))), nullptr) << title;
        EXPECT_FALSE(outline().navigationDrag.beganDragging) << title;
    }
}

// The alert comes last: the refusal makes the state reload its channels and then feed lists, and
// the message appears only when those are answered.
TEST_F(SidebarDragDrop, ARefusedReorderShowsItsAlertAndTheOldOrderReturns)
{
    const auto channels = idDrag(PasteboardType::quenlarkChannel(), "3");
    ASSERT_TRUE(sidebar->acceptDrop(*channels, &outline(), group(QStringLiteral("Channels")), 0));
    settle();
    reorderAnswers.fail(reorderAnswers.count() - 1, APIError::transport(QStringLiteral("Order refused")));
    settle();
    EXPECT_EQ(shownAlert(), nullptr) << "not before the state has restored its lists";
    // The reload is answered with the channels that the state itself holds at this point;
    // afterwards A is the first channel again.
    channelAnswers.succeed(channelAnswers.count() - 1, state->channels());
    settle();
    answerLatestFeeds();
    QMessageBox* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Couldn't save channel order"));
    EXPECT_TRUE(alert->informativeText().contains(QStringLiteral("Order refused")));
    EXPECT_EQ(rowTitles()[4], QStringLiteral("  A"));
    EXPECT_EQ(alert->parentWidget(), sidebar->window());
}

TEST_F(SidebarDragDrop, ARefusedFeedMoveShowsItsAlertOnTheWindowOfTheDrop)
{
    const auto feed = feedDrag(1, 40);
    ASSERT_TRUE(sidebar->acceptDrop(*feed, &filterPane, group(QStringLiteral("B")), -1));
    settle();
    reorderAnswers.fail(reorderAnswers.count() - 1, APIError::transport(QStringLiteral("No move")));
    settle();
    // The helper answers the newest request only, so two calls in a row rely on the second reload
    // being asked for after the first one is answered.
    answerLatestFeeds();
    answerLatestFeeds();
    QMessageBox* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Couldn’t move the feed"));
    // The drag began in the filter pane, but the alert belongs to the window that took the drop.
    EXPECT_EQ(alert->parentWidget(), sidebar->window());
}

} // namespace
