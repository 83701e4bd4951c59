/*
 * Checks which rows the sidebar shows for a given state, how they are drawn, and how selection
 * passes between the outline and the state. In one direction a test loads lists or sets a
 * selection, and the rows and the highlight must follow. In the other it sends mouse or key events
 * to the outline and reads the selection that the state then holds. The sidebar is built by
 * showSidebar(), which loads its lists first, and settle() runs where announcements have to arrive
 * before the checks.
 */
#include "SidebarFixture.h"
#include "UI/Sidebar/SidebarTitleLabel.h"

#include <QHelpEvent>
#include <QToolTip>

namespace {

using namespace sidebar_testing;

using SidebarRows = SidebarTest;

TEST_F(SidebarRows, GroupsFollowTheChannelsAndSavedSearches)
{
    struct Case {
        const char* name;
        std::vector<Channel> channels;
        std::vector<SavedSearch> searches;
        std::vector<QString> rows;
    };
    const QString front = QStringLiteral("Your Front Page");
    const QString bookmarks = QStringLiteral("Bookmarks");
    const QString highlights = QStringLiteral("Highlights");
    // The Subscriptions and Saved Searches groups exist only while they have entries, but the
    // Channels header stays even when empty. Owned and subscribed channels are split without
    // sorting: ids 3, 7, 1 give "Mine B" and "Mine A" under Channels and "Theirs" under
    // Subscriptions.
    const Case cases[] = {
        { "nothing yet: the empty Channels header stays", {}, {},
            { front, bookmarks, highlights, QStringLiteral("Channels") } },
        { "only subscriptions", { channel(7, false, QStringLiteral("Theirs")) }, {},
            { front, bookmarks, highlights, QStringLiteral("Channels"), QStringLiteral("Subscriptions"),
                QStringLiteral("  Theirs") } },
        { "everything, in the state's order",
            { channel(3, true, QStringLiteral("Mine B")), channel(7, false, QStringLiteral("Theirs")),
                channel(1, true, QStringLiteral("Mine A")) },
            { savedSearch(5, QStringLiteral("rust")), savedSearch(2, QStringLiteral("qt")) },
            { front, bookmarks, highlights, QStringLiteral("Channels"), QStringLiteral("  Mine B"),
                QStringLiteral("  Mine A"), QStringLiteral("Subscriptions"), QStringLiteral("  Theirs"),
                QStringLiteral("Saved Searches"), QStringLiteral("  rust"), QStringLiteral("  qt") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round loads its lists over those of the round before and builds a new sidebar, so
        // the groups that a round does not expect must really be gone.
        showSidebar(c.channels, c.searches);
        EXPECT_EQ(rowTitles(), c.rows);
        for (const auto& root : sidebar->roots()) {
            // Gives null for the fixed rows, so only group headers are checked for being expanded.
            if (root->as<SidebarNode::Group>()) {
                EXPECT_TRUE(outline().isExpanded(model().indexOf(*root))) << root->title().toStdString();
            }
        }
    }
}

TEST_F(SidebarRows, RebuildsOnAnnouncementsAndShrinksOnSignOut)
{
    showSidebar({ channel(1) }, { savedSearch(5, QStringLiteral("rust")) });
    // Only the state is changed here; the sidebar already on screen has to rebuild itself.
    loadNavigation({ channel(1), channel(2, false, QStringLiteral("Joined")) });
    // Three fixed rows plus three groups with a header and one entry each make nine. "Joined" is
    // at index 6, behind the fixed rows, Channels with its entry, and the Subscriptions header.
    EXPECT_EQ(rowTitles().size(), 9u);
    EXPECT_EQ(rowTitles()[6], QStringLiteral("  Joined"));

    state->reset();
    settle();
    EXPECT_EQ(rowTitles(),
        (std::vector<QString> { QStringLiteral("Your Front Page"), QStringLiteral("Bookmarks"),
            QStringLiteral("Highlights"), QStringLiteral("Channels") }));
}

TEST_F(SidebarRows, ServiceTextIsShownAsPlainText)
{
    const QString markup = QStringLiteral("<b>Bold</b> & <img src=x>");
    showSidebar({ channel(1, true, markup) }, { savedSearch(5, QStringLiteral("<i>q</i>"), 2) });
    EXPECT_EQ(cellOf(markup).title().text(), markup);
    // The label holding the right text is not enough: the layout's text is what gets painted, so
    // it is compared too.
    EXPECT_EQ(cellOf(markup).layout(QSize(240, 28)).titleText, markup) << "drawn as it is";

    const QModelIndex search = rowTitled(QStringLiteral("<i>q</i>"));
    const QPoint point = outline().visualRect(search).center();
    // A help event is what Qt sends when the pointer rests on a widget; sending it directly avoids
    // waiting for the hover delay.
    QHelpEvent help(QEvent::ToolTip, point, outline().viewport()->mapToGlobal(point));
    QApplication::sendEvent(outline().viewport(), &help);
    // This tool tip is rich text, so the angle brackets in the name must arrive escaped to be
    // shown as typed. The count of 2 reads "2+" because the search has more new matches than were
    // counted.
    EXPECT_EQ(QToolTip::text(), QStringLiteral("<qt>&lt;i&gt;q&lt;/i&gt; — 2+ new</qt>"));
    // The tool tip is shared by the whole application, so it is hidden here and does not stay up
    // for later tests.
    QToolTip::hideText();
}

TEST_F(SidebarRows, SavedSearchRowsTellNewMatchesInTheirDotToolTipAndLabel)
{
    SavedSearch gone = savedSearch(6, QStringLiteral("gone"), 3);
    gone.unavailable = true;
    SavedSearch exact = savedSearch(7, QStringLiteral("exact"), 4);
    // Without further matches the count is exact and reads "4 new"; "gone" keeps the helper's
    // value and reads "3+ new".
    exact.hasMoreNew = false;
    showSidebar({}, { savedSearch(5, QStringLiteral("quiet")), gone, exact });

    struct Case {
        QString title;
        bool dot;
        QString toolTip;
        QString accessibleName;
    };
    // An unavailable search explains itself in the tool tip in place of the count, but its
    // accessible name still tells the count. With nothing new the tool tip is the bare title and
    // no accessible name is set.
    const Case cases[] = {
        { QStringLiteral("quiet"), false, QStringLiteral("quiet"), QString() },
        { QStringLiteral("gone"), true, QStringLiteral("gone — its channel or feed is no longer available"),
            QStringLiteral("gone, 3+ new") },
        { QStringLiteral("exact"), true, QStringLiteral("exact — 4 new"), QStringLiteral("exact, 4 new") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        SidebarCellView& cell = cellOf(c.title);
        EXPECT_EQ(cell.showsIndicator(), c.dot);
        // The title is medium weight or heavier exactly when the dot shows, so the two signs must
        // change together.
        EXPECT_EQ(cell.title().font().weight() >= QFont::Medium, c.dot);
        EXPECT_EQ(cell.toolTip(), c.toolTip);
        EXPECT_EQ(cell.accessibleName(), c.accessibleName);
    }
}

using SidebarSelectionMapping = SidebarTest;

// Several selections share a row, since the outline has no rows for feeds, sites or sources. Feed
// 40 of channel 2 highlights "Joined", the row of channel 2, while the same feed without a channel
// belongs to the home list and highlights "Your Front Page".
TEST_F(SidebarSelectionMapping, TheStatesSelectionHighlightsItsRow)
{
    struct Case {
        const char* name;
        SidebarSelection selection;
        QString row;
    };
    const Case cases[] = {
        { "front page", SidebarSelection::frontPage(), QStringLiteral("Your Front Page") },
        { "latest posts", SidebarSelection::latest(), QStringLiteral("Your Front Page") },
        { "a home feed tab", SidebarSelection::feed(std::nullopt, 40), QStringLiteral("Your Front Page") },
        { "a feed of a channel", SidebarSelection::feed(2, 40), QStringLiteral("Joined") },
        { "a channel", SidebarSelection::channel(1), QStringLiteral("Mine") },
        { "one site's bookmarks", SidebarSelection::bookmarkSite(QStringLiteral("example")), QStringLiteral("Bookmarks") },
        { "a source's highlights", SidebarSelection::highlights(QStringLiteral("a-feed")), QStringLiteral("Highlights") },
        { "a saved search with a feed filter", SidebarSelection::savedSearch(5, 40), QStringLiteral("rust") },
    };
    showSidebar({ channel(1, true, QStringLiteral("Mine")), channel(2, false, QStringLiteral("Joined")) },
        { savedSearch(5, QStringLiteral("rust")) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->setSelection(c.selection);
        settle();
        EXPECT_EQ(selectedTitle(), c.row);
    }
}

TEST_F(SidebarSelectionMapping, AnUnlistedSelectionLeavesTheOutlineAlone)
{
    showSidebar({ channel(1, true, QStringLiteral("Mine")) });
    state->setSelection(SidebarSelection::channel(1));
    settle();
    // No row stands for channel 99, so the highlight stays on "Mine" although the state has moved
    // on.
    state->setSelection(SidebarSelection::channel(99));
    settle();
    EXPECT_EQ(selectedTitle(), QStringLiteral("Mine"));
}

TEST_F(SidebarSelectionMapping, ARebuildSelectsTheSameRowAgainWithoutChangingTheState)
{
    showSidebar({ channel(1, true, QStringLiteral("Mine")) }, { savedSearch(5, QStringLiteral("rust")) });
    state->setSelection(SidebarSelection::savedSearch(5, std::nullopt));
    settle();
    // The new channel comes in above, which moves "rust" from row 6 to row 7. Keeping the row
    // number would select the wrong row, so the rebuild has to find it by what it stands for.
    loadNavigation({ channel(3, true, QStringLiteral("New")), channel(1, true, QStringLiteral("Mine")) });
    EXPECT_EQ(selectedTitle(), QStringLiteral("rust"));
    // Selecting the row again must not count as a choice by the user and be written back to the
    // state.
    EXPECT_EQ(state->selection(), SidebarSelection::savedSearch(5, std::nullopt));
}

TEST_F(SidebarSelectionMapping, AClickCommitsTheRowsSelectionOnRelease)
{
    showSidebar({ channel(1, true, QStringLiteral("Mine")) }, { savedSearch(5, QStringLiteral("rust")) });
    const QModelIndex row = rowTitled(QStringLiteral("Mine"));
    const QPoint point = outline().visualRect(row).center();

    // Press and release are sent apart, because the press moves the highlight while the release
    // commits the selection.
    QTest::mousePress(outline().viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(selectedTitle(), QStringLiteral("Mine"));
    EXPECT_EQ(state->selection(), SidebarSelection::frontPage()) << "nothing happens before the button goes up";
    QTest::mouseRelease(outline().viewport(), Qt::LeftButton, {}, point);
    // There is no settle() before this check, so the state must have changed by the time the
    // release has been handled.
    EXPECT_EQ(state->selection(), SidebarSelection::channel(1));

    click(QStringLiteral("rust"));
    EXPECT_EQ(state->selection(), SidebarSelection::savedSearch(5, std::nullopt));
    click(QStringLiteral("Bookmarks"));
    EXPECT_EQ(state->selection(), SidebarSelection::bookmarks());
}

// The front page row stands for more than one home list. With latest() set before the channel was
// opened, a click on the row must bring back latest() and not frontPage().
TEST_F(SidebarSelectionMapping, YourFrontPageReturnsToTheHomeListChosenLast)
{
    showSidebar({ channel(1, true, QStringLiteral("Mine")) });
    state->setSelection(SidebarSelection::latest());
    settle();
    click(QStringLiteral("Mine"));
    ASSERT_EQ(state->selection(), SidebarSelection::channel(1));

    click(QStringLiteral("Your Front Page"));
    EXPECT_EQ(state->selection(), SidebarSelection::latest());
    EXPECT_EQ(selectedTitle(), QStringLiteral("Your Front Page"));
}

TEST_F(SidebarSelectionMapping, HeadersAndTheSelectedRowIgnoreClicks)
{
    showSidebar({ channel(1, true, QStringLiteral("Mine")) });
    click(QStringLiteral("Mine"));
    // Gives the channel a page with items 11 and 12, so that an article can be open when the
    // clicks come.
    show(SidebarSelection::channel(1), state_testing::page({ 11, 12 }));
    state->setSelectedItemID(11);
    settle();

    // A header is not selectable, so the click must neither move the highlight nor clear it.
    click(QStringLiteral("Channels"));
    EXPECT_EQ(selectedTitle(), QStringLiteral("Mine"));
    // A click on the row already selected must not be applied as a new choice, which would cost
    // the reader the open article.
    click(QStringLiteral("Mine"));
    EXPECT_EQ(state->selectedItemID(), std::optional<qint64>(11)) << "the open article stays open";
    EXPECT_EQ(state->selection(), SidebarSelection::channel(1));
}

TEST_F(SidebarSelectionMapping, ArrowKeysApplyEachRowAtOnceAndSkipHeaders)
{
    showSidebar({ channel(1, true, QStringLiteral("Mine")), channel(2, true, QStringLiteral("Other")) });
    // Highlights is the last row above the Channels header, so the next Down has to pass over the
    // header to reach "Mine".
    click(QStringLiteral("Highlights"));
    outline().setFocus();

    QTest::keyClick(&outline(), Qt::Key_Down);
    settle();
    EXPECT_EQ(selectedTitle(), QStringLiteral("Mine"));
    EXPECT_EQ(state->selection(), SidebarSelection::channel(1));
    QTest::keyClick(&outline(), Qt::Key_Down);
    settle();
    EXPECT_EQ(state->selection(), SidebarSelection::channel(2));
    // Two presses without settle() between them: the second must start from the row the first one
    // reached. From "Other" they go to "Mine" and then over the header to "Highlights".
    QTest::keyClick(&outline(), Qt::Key_Up);
    QTest::keyClick(&outline(), Qt::Key_Up);
    settle();
    EXPECT_EQ(selectedTitle(), QStringLiteral("Highlights"));
    EXPECT_EQ(state->selection(), SidebarSelection::highlights(std::nullopt));
}

// A name with an emoji shows the emoji in its own colours, as the colour-emoji font draws it,
// not as an empty box or a grey glyph; the plain name beside it has no colour at all. (The
// font's newspaper is itself all greys, so a sunflower and a flame stand for the colours.)
TEST_F(SidebarRows, AnEmojiInANameIsDrawnInColour)
{
    const struct {
        QString title;
        bool coloured;
    } cases[] = {
        { QStringLiteral("Garden 🌻"), true },
        { QStringLiteral("Fire 🔥"), true },
        { QStringLiteral("Plain News"), false },
    };
    showSidebar({ channel(1, true, cases[0].title), channel(2, true, cases[1].title), channel(3, true, cases[2].title) });
    // Lets pending events run, so that the layout is done before the picture is taken.
    QTest::qWait(0);
    const QImage shown = outline().viewport()->grab().toImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QModelIndex row = rowTitled(c.title);
        // A selected row is painted on a coloured background, which would make even the plain name
        // count as coloured.
        ASSERT_FALSE(outline().selectionModel()->isSelected(row)) << "the selection's own colour would count";
        const QRect rect = outline().visualRect(row);
        int colourful = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                // visualRect() is in logical pixels and the grabbed image in device pixels. At a
                // ratio of 2 the point (10, 5) reads the image at (20, 10); one pixel is sampled
                // for each logical one.
                const QColor pixel = shown.pixelColor(QPoint(x, y) * shown.devicePixelRatio());
                // Both parts run from 0 to 255. The saturation limit drops greys and faint tints,
                // and the value limit drops near-black pixels, whose saturation can be high
                // without any visible colour. The result adds 0 or 1 to the count.
                colourful += pixel.hsvSaturation() > 90 && pixel.value() > 60;
            }
        }
        // An emoji must give more than 12 such pixels, so a few stray ones at the edges of glyphs
        // do not pass for it. A plain name may not give even one.
        if (c.coloured)
            EXPECT_GT(colourful, 12);
        else
            EXPECT_EQ(colourful, 0);
    }
}

} // namespace
