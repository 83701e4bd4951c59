/*
 * Builds the sidebar's context menu and carries out its actions on channels and saved searches.
 * menuNeedsUpdate stores the node that the menu is for in m_contextNode, and the actions read it
 * from there, so it has to be set before they run; deleteSelectedItem sets it as well. Deletions
 * ask for confirmation and then run as detached coroutines that need only the app state. A rename
 * goes through a dialog and keeps a guarded pointer to the controller, which reports its failure.
 */
#include "UI/Sidebar/SidebarViewController.h"

#include "State/AppState.h"
#include "Support/AppError.h"
#include "Support/DetachedTask.h"
#include "Support/ErrorDescription.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/SavedSearchEditDialog.h"
#include "UI/Sidebar/SidebarOutlineModel.h"
#include "UI/Subscriptions/AddFeedSheetController.h"
#include "UI/Subscriptions/ChannelSheetController.h"

#include <QMenu>

namespace {
// Counted in UTF-16 units, as QString does; renameSavedSearch cuts longer queries to this length.
constexpr qsizetype sidebarMaximumQueryLength = 200;

// A warning whose first button does `title` and whose second is "Cancel", application-modal,
// Return pressing the first. The message may hold names from the service.
void sidebarConfirm(const QString& message, const QString& informative, const QString& title,
    std::function<void()> confirmed)
{
    SheetAlert::confirm(nullptr, message, informative, title, std::move(confirmed), SheetAlert::DefaultButton::action);
}
} // namespace

// The clicked row comes before the selection, so a click on an unselected row acts on that row.
// The selection serves when there is no clicked row. Shared ownership keeps the node alive even if
// the model drops it while the menu is open.
std::shared_ptr<const SidebarNode> SidebarViewController::nodeForContextMenu() const
{
    QModelIndex row = m_outlineView->clickedIndex();
    if (!row.isValid()) {
        const QModelIndexList selected = m_outlineView->selectionModel()->selectedRows();
        row = selected.isEmpty() ? QModelIndex() : selected.first();
    }
    const SidebarNode* node = m_model->node(row);
    return node ? node->shared_from_this() : nullptr;
}

// The entries depend on the row, so the menu is rebuilt from nothing. It stays empty when there is
// no row, or when the node is neither a channel nor a saved search.
void SidebarViewController::menuNeedsUpdate(QMenu& menu)
{
    menu.clear();
    m_contextNode = nodeForContextMenu();
    if (!m_contextNode)
        return;
    if (const auto* channel = m_contextNode->as<Channel>()) {
        menu.addAction(QStringLiteral("Add Feed…"), this, &SidebarViewController::addFeedToChannel);
        if (channel->isOwner)
            menu.addAction(QStringLiteral("Edit Channel…"), this, &SidebarViewController::editChannel);
        menu.addSeparator();
        // One slot serves both wordings; deleteChannel looks at the ownership again to choose its
        // question.
        menu.addAction(channel->isOwner ? QStringLiteral("Delete Channel") : QStringLiteral("Unsubscribe"), this,
                &SidebarViewController::deleteChannel)
            ->setShortcut(QKeySequence::Delete);
    } else if (m_contextNode->as<SavedSearch>()) {
        menu.addAction(QStringLiteral("Edit Search…"), this, &SidebarViewController::editSavedSearch);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Delete Search"), this, &SidebarViewController::deleteSavedSearch)
            ->setShortcut(QKeySequence::Delete);
    }
}

// Makes the first selected row the context node and then takes the same path as the menu,
// confirmation included. For any other kind of node nothing more happens.
void SidebarViewController::deleteSelectedItem()
{
    const QModelIndexList selected = m_outlineView->selectionModel()->selectedRows();
    const SidebarNode* node = selected.isEmpty() ? nullptr : m_model->node(selected.first());
    if (!node)
        return;
    m_contextNode = node->shared_from_this();
    if (node->as<Channel>())
        deleteChannel();
    else if (node->as<SavedSearch>())
        deleteSavedSearch();
}

void SidebarViewController::addFeedToChannel()
{
    const auto* channel = m_contextNode ? m_contextNode->as<Channel>() : nullptr;
    if (!channel)
        return;
    presentSheet(new AddFeedSheetController(channel->id, nullptr, {}, this));
}

// The menu offers this for owned channels only, and the method checks just that the node is a
// channel, so a new caller has to look at the ownership itself.
void SidebarViewController::editChannel()
{
    const auto* channel = m_contextNode ? m_contextNode->as<Channel>() : nullptr;
    if (!channel)
        return;
    presentSheet(new ChannelSheetController(*channel, nullptr, {}, {}, this));
}

// Takes over the sheet in either case: it is deleted at once if the window already shows one, and
// otherwise when it closes. Callers must not use the pointer afterwards.
void SidebarViewController::presentSheet(QDialog* sheet)
{
    if (SheetViewController::windowHasSheet(window())) {
        delete sheet;
        return;
    }
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Returns without waiting for the user, which is why the sheet has to delete itself on
    // closing.
    sheet->open();
}

void SidebarViewController::deleteChannel()
{
    const auto* node = m_contextNode ? m_contextNode->as<Channel>() : nullptr;
    if (!node)
        return;
    // Copied because the answer comes later, when m_contextNode may already stand for another row.
    const Channel channel = *node;
    const QString quoted = QStringLiteral("“") + channel.name + QStringLiteral("”?");
    AppState& state = m_state;
    // Holds the state and not the controller, so a confirmed deletion still runs if the sidebar
    // has gone in the meantime. The state has to outlive the question and the deletion.
    auto confirmed = [&state, channel] { detach(removeChannel(state, channel)); };
    if (channel.isOwner)
        sidebarConfirm(QStringLiteral("Delete ") + quoted,
            QStringLiteral("The channel and its feed assignments are removed. Feeds themselves stay in Quenlark."),
            QStringLiteral("Delete"), confirmed);
    else
        sidebarConfirm(QStringLiteral("Unsubscribe from ") + quoted,
            QStringLiteral("You'll stop seeing this channel's posts."), QStringLiteral("Unsubscribe"), confirmed);
}

void SidebarViewController::editSavedSearch()
{
    const auto* node = m_contextNode ? m_contextNode->as<SavedSearch>() : nullptr;
    if (!node || !isVisible())
        return;
    const SavedSearch search = *node;
    auto* dialog = new SavedSearchEditDialog(search.query, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SidebarViewController> self(this);
    // The new text is compared with the query as it was when the dialog opened. Empty or unchanged
    // text saves nothing.
    connect(dialog, &QDialog::accepted, this, [self, dialog, search] {
        const QString keywords = dialog->keywords();
        if (self && !keywords.isEmpty() && keywords != search.query)
            detach(self->renameSavedSearch(search, keywords));
    });
    dialog->open();
}

void SidebarViewController::deleteSavedSearch()
{
    const auto* node = m_contextNode ? m_contextNode->as<SavedSearch>() : nullptr;
    if (!node)
        return;
    // Only the id is kept for the deletion, so the node may go away while the question is open.
    const qint64 id = node->id;
    AppState& state = m_state;
    sidebarConfirm(QStringLiteral("Delete “") + node->query + QStringLiteral("”?"),
        QStringLiteral("The saved search stops collecting matches. The articles stay in Quenlark."),
        QStringLiteral("Delete"), [&state, id] { detach(removeSavedSearch(state, id)); });
}

// The search and the text are taken by value because the dialog and its handler may be gone before
// the save ends. The controller may be gone as well, hence the guarded pointer.
QCoro::Task<void> SidebarViewController::renameSavedSearch(SavedSearch search, QString query)
{
    QPointer<SidebarViewController> self(this);
    AppState& state = m_state;
    try {
        // A text of 250 units is saved as its first 200, while the failure message below quotes it
        // in full.
        co_await state.updateSavedSearch(search.id, query.left(sidebarMaximumQueryLength));
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        if (self)
            self->report(error, QStringLiteral("Couldn’t save “") + query + QStringLiteral("”"));
    }
}

// Works without a controller, so a failure goes to the report overload that needs no window.
QCoro::Task<void> SidebarViewController::removeChannel(AppState& state, Channel channel)
{
    try {
        co_await state.deleteChannel(std::move(channel));
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        report(error);
    }
}

QCoro::Task<void> SidebarViewController::removeSavedSearch(AppState& state, qint64 id)
{
    try {
        co_await state.deleteSavedSearch(id);
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        report(error);
    }
}

// With the sidebar hidden, the alert is given no window to attach to.
void SidebarViewController::report(const std::exception& error, const QString& title)
{
    SheetAlert::present(isVisible() ? window() : nullptr, QMessageBox::Warning, title, errorDescription(error));
}

// For the deletions, which can finish after the sidebar is gone; hence no window and a general
// title.
void SidebarViewController::report(const std::exception& error)
{
    SheetAlert::present(nullptr, QMessageBox::Warning, QStringLiteral("Something went wrong"), errorDescription(error));
}
