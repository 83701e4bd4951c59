/*
 * Sends context menu events to the outline's viewport, reads back the items the sidebar puts in
 * its menu, and triggers them to follow each command to its end. A command leads to an alert, an
 * edit dialog or a channel sheet, and the tests then look at the requests recorded by the faked
 * services. Those services answer only when a test tells them to, so a failure can be given after
 * the request has been checked. The tests run settle() between an action and the checks on its
 * result.
 */
#include "SidebarFixture.h"

#include "UI/Sidebar/SavedSearchEditDialog.h"
#include "UI/Subscriptions/ChannelSheetController.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

using namespace sidebar_testing;

class SidebarContextMenu : public SidebarTest {
protected:
    void SetUp() override
    {
        showSidebar({ channel(1, true, QStringLiteral("Mine")), channel(7, false, QStringLiteral("Theirs")) },
            { savedSearch(5, QStringLiteral("rust")) });
    }

    // Asks for the context menu as a right click on `title` (or below the rows when empty)
    // would, and gives the texts of its items ("-" for a separator).
    std::vector<QString> menuFor(const QString& title)
    {
        // An empty title gives a point 4 pixels above the viewport's lower edge. That is below the
        // last row only while the rows leave room in the 700 pixel high sidebar, so the set of
        // rows in SetUp() must stay short.
        const QPoint point = title.isEmpty() ? QPoint(20, outline().viewport()->height() - 4)
                                             : outline().visualRect(rowTitled(title)).center();
        // visualRect() gives viewport coordinates, so the event goes to the viewport and not to
        // the outline itself; the global position is derived from the same point to keep the two
        // in agreement.
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, outline().viewport()->mapToGlobal(point));
        QApplication::sendEvent(outline().viewport(), &request);
        std::vector<QString> texts;
        // sendEvent() returns after the event has been handled, so the menu already holds the
        // items for this row. The result is compared whole, which makes the order and the
        // separators part of the check.
        for (QAction* action : sidebar->contextMenu()->actions())
            texts.push_back(action->isSeparator() ? QStringLiteral("-") : action->text());
        // Hiding the menu leaves its actions and the context node in place: choose() triggers an
        // action afterwards, and other tests read contextNode() or a shortcut.
        sidebar->contextMenu()->hide();
        return texts;
    }

    // Opens the row's menu through menuFor() and triggers the first action whose text matches
    // exactly, including the single ellipsis character. A missing item is recorded as a failure
    // but does not end the test, so callers still assert that the expected dialog or alert exists
    // before using it.
    void choose(const QString& title, const QString& item)
    {
        menuFor(title);
        for (QAction* action : sidebar->contextMenu()->actions()) {
            if (action->text() == item) {
                action->trigger();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no item " << item.toStdString();
    }

    // Searches all descendants of the sidebar's window and gives null when no edit dialog exists.
    // Look it up after choose() has opened one.
    SavedSearchEditDialog* editDialog() const { return sidebar->window()->findChild<SavedSearchEditDialog*>(); }
};

// An empty list means that the row offers no items, as for the fixed rows and the group headers.
// An owned channel can be edited and deleted, while a subscribed one offers Unsubscribe in place
// of both.
TEST_F(SidebarContextMenu, ItemsBelongToTheRowUnderTheClick)
{
    struct Case {
        QString row;
        std::vector<QString> items;
    };
    const Case cases[] = {
        { QStringLiteral("Mine"),
            { QStringLiteral("Add Feed…"), QStringLiteral("Edit Channel…"), QStringLiteral("-"),
                QStringLiteral("Delete Channel") } },
        { QStringLiteral("Theirs"), { QStringLiteral("Add Feed…"), QStringLiteral("-"), QStringLiteral("Unsubscribe") } },
        { QStringLiteral("rust"), { QStringLiteral("Edit Search…"), QStringLiteral("-"), QStringLiteral("Delete Search") } },
        { QStringLiteral("Your Front Page"), {} },
        { QStringLiteral("Bookmarks"), {} },
        { QStringLiteral("Highlights"), {} },
        { QStringLiteral("Channels"), {} },
        { QStringLiteral("Subscriptions"), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(menuFor(c.row), c.items) << c.row.toStdString();
}

// The context node and the selection are separate: after the right click the node is "Theirs"
// while "rust" stays selected. A click below the rows then falls back to the selection.
TEST_F(SidebarContextMenu, ARightClickActsOnItsRowAndBelowTheRowsOnTheSelectedOne)
{
    click(QStringLiteral("rust"));
    menuFor(QStringLiteral("Theirs"));
    ASSERT_NE(sidebar->contextNode(), nullptr);
    EXPECT_EQ(sidebar->contextNode()->title(), QStringLiteral("Theirs"));
    EXPECT_EQ(selectedTitle(), QStringLiteral("rust")) << "the selection does not move";

    // front() needs a menu with at least one item, which holds here because "rust" is still the
    // selected row.
    EXPECT_EQ(menuFor(QString()).front(), QStringLiteral("Edit Search…"));
    EXPECT_EQ(sidebar->contextNode()->title(), QStringLiteral("rust"));
}

TEST_F(SidebarContextMenu, DeletingAChannelAsksFirstAndSubscriptionsAreUnsubscribed)
{
    choose(QStringLiteral("Theirs"), QStringLiteral("Unsubscribe"));
    QMessageBox* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Unsubscribe from “Theirs”?"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("You'll stop seeing this channel's posts."));
    EXPECT_EQ(alert->buttons().size(), 2);
    press(*alert, QStringLiteral("Cancel"));
    // Looks for requests of any method on the channel's path, so Cancel must have sent nothing at
    // all there.
    EXPECT_TRUE(transport->sentTo(QStringLiteral("/channels/7")).empty());

    choose(QStringLiteral("Mine"), QStringLiteral("Delete Channel"));
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Delete “Mine”?"));
    EXPECT_EQ(alert->informativeText(),
        QStringLiteral("The channel and its feed assignments are removed. Feeds themselves stay in Quenlark."));
    // The destructive button is also the default one, so Return confirms the deletion.
    ASSERT_NE(alert->defaultButton(), nullptr);
    EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Delete"));
    EXPECT_EQ(alert->buttonRole(alert->defaultButton()), QMessageBox::DestructiveRole);
    EXPECT_EQ(alert->windowModality(), Qt::ApplicationModal);
    press(*alert, QStringLiteral("Delete"));
    ASSERT_EQ(transport->sentTo(QStringLiteral("/channels/1")).size(), 1u);
    EXPECT_EQ(transport->sentTo(QStringLiteral("/channels/1"))[0].method, QByteArray("DELETE"));
}

// The Delete key does what the selected row's menu offers to delete, after the same question;
// rows whose menu offers no deletion take no notice of it.
TEST_F(SidebarContextMenu, TheDeleteKeyAsksToDeleteTheSelectedRow)
{
    // An empty question marks a row for which no alert may appear.
    const struct {
        QString row;
        QString question;
    } cases[] = {
        { QStringLiteral("Theirs"), QStringLiteral("Unsubscribe from “Theirs”?") },
        { QStringLiteral("Mine"), QStringLiteral("Delete “Mine”?") },
        { QStringLiteral("rust"), QStringLiteral("Delete “rust”?") },
        { QStringLiteral("Bookmarks"), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        // The key acts on the selected row, so the row is selected with a left click and no menu
        // is opened.
        click(c.row);
        ASSERT_EQ(selectedTitle().trimmed(), c.row);
        // The alert of the row before has gone: the keys are the sidebar's again.
        outline().window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(outline().window()));
        outline().setFocus(Qt::OtherFocusReason);
        QTest::keyClick(&outline(), Qt::Key_Delete);
        settle();
        QMessageBox* alert = shownAlert();
        if (c.question.isEmpty()) {
            EXPECT_EQ(alert, nullptr);
            continue;
        }
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text(), c.question);
        // Closes the alert before the next round. shownAlert() gives the first visible message
        // box, so one left open would be taken for the next row's, and would fail the "Bookmarks"
        // case, which expects none.
        press(*alert, QStringLiteral("Cancel"));
    }
    EXPECT_TRUE(transport->sentTo(QStringLiteral("/channels/7")).empty()) << "nothing goes without a yes";
    // The menu names the key beside the item.
    menuFor(QStringLiteral("Mine"));
    // The deletion item is the last one in the menu, so back() finds it.
    EXPECT_EQ(sidebar->contextMenu()->actions().back()->shortcut(), QKeySequence(QKeySequence::Delete));
}

TEST_F(SidebarContextMenu, AFailedDeletionSaysSomethingWentWrong)
{
    choose(QStringLiteral("rust"), QStringLiteral("Delete Search"));
    QMessageBox* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Delete “rust”?"));
    EXPECT_EQ(alert->informativeText(),
        QStringLiteral("The saved search stops collecting matches. The articles stay in Quenlark."));
    press(*alert, QStringLiteral("Delete"));
    ASSERT_EQ(savedSearchAPI.deleteSavedSearchCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(savedSearchAPI.deleteSavedSearchCall.calls[0]), 5);

    // The deletion is answered through the same queue as the reorder calls; count() - 1 is the
    // newest request in it.
    reorderAnswers.fail(reorderAnswers.count() - 1, APIError::transport(QStringLiteral("<b>offline</b>")));
    settle();
    alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Something went wrong"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("<b>offline</b>"));
    EXPECT_EQ(rowTitles().back(), QStringLiteral("  rust")) << "the row stays";
}

TEST_F(SidebarContextMenu, RenamingASavedSearchSendsTrimmedChangedKeywordsOnly)
{
    struct Case {
        const char* name;
        QString typed;
        bool save;
        // The keywords the request must carry, or nullopt when no request may be sent.
        std::optional<QString> sent;
    };
    // Typed text is trimmed first, then compared with the present keywords: "  rust " with its
    // line break becomes "rust" and sends nothing, while "  rust lang " sends "rust lang". Text of
    // 250 characters is sent as its first 200.
    const Case cases[] = {
        { "cancelled", QStringLiteral("rusty"), false, std::nullopt },
        { "empty", QStringLiteral("   "), true, std::nullopt },
        { "unchanged but for spaces", QStringLiteral("  rust \n"), true, std::nullopt },
        { "changed", QStringLiteral("  rust lang "), true, QStringLiteral("rust lang") },
        { "too long", QString(250, u'x'), true, QString(200, u'x') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recorded calls pile up over the rounds, so each round compares with the count taken
        // before it.
        const size_t before = savedSearchAPI.updateSavedSearchCall.calls.size();
        choose(QStringLiteral("rust"), QStringLiteral("Edit Search…"));
        SavedSearchEditDialog* dialog = editDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->field()->text(), QStringLiteral("rust"));
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        dialog->field()->setText(c.typed);
        c.save ? dialog->accept() : dialog->reject();
        settle();
        const auto& calls = savedSearchAPI.updateSavedSearchCall.calls;
        if (c.sent) {
            ASSERT_EQ(calls.size(), before + 1);
            EXPECT_EQ(calls.back(), std::make_tuple(qint64(5), *c.sent));
            // The answer carries the old keywords, so that the next round can find the row by the
            // title "rust" again.
            savedSearchAnswers.succeed(savedSearchAnswers.count() - 1, savedSearch(5, QStringLiteral("rust")));
            settle();
        } else {
            EXPECT_EQ(calls.size(), before);
        }
    }
}

// The alert names the trimmed text that was typed, not the row's title, so the user can see what
// was lost. The row itself keeps its old keywords.
TEST_F(SidebarContextMenu, AFailedRenameIsReportedOnTheWindowUnderTheNewKeywords)
{
    choose(QStringLiteral("rust"), QStringLiteral("Edit Search…"));
    ASSERT_NE(editDialog(), nullptr);
    editDialog()->field()->setText(QStringLiteral(" <i>go</i> "));
    editDialog()->accept();
    settle();
    savedSearchAnswers.fail(savedSearchAnswers.count() - 1, APIError::transport(QStringLiteral("Refused")));
    settle();
    QMessageBox* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Couldn’t save “<i>go</i>”"));
    // With plain text format Qt shows the angle brackets as typed instead of reading them as
    // markup.
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->parentWidget(), sidebar->window());
    EXPECT_EQ(rowTitles().back(), QStringLiteral("  rust"));
}

// The sheet is looked for below the sidebar itself, and being window modal it blocks only the
// windows it belongs to.
TEST_F(SidebarContextMenu, EditingAChannelOpensItsSheetOverTheSidebar)
{
    choose(QStringLiteral("Mine"), QStringLiteral("Edit Channel…"));
    auto* sheet = sidebar->findChild<ChannelSheetController*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
}

} // namespace
