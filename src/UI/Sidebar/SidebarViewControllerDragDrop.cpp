/*
 * Turns drags in the sidebar into one of three changes: a new channel order, a new saved search
 * order, or a feed moved to another channel. The check during the drag and the drop itself share
 * the same proposal functions, which compute the complete change or return nothing. An accepted
 * drop is queued for a later event loop turn and then runs as a detached coroutine on the app
 * state. Failures are shown as a sheet where there is still a window for it, and cancellations
 * pass silently.
 */
#include "UI/Sidebar/SidebarViewController.h"

#include "State/AppState.h"
#include "Support/AppError.h"
#include "Support/DetachedTask.h"
#include "Support/ErrorDescription.h"
#include "Support/NavigationOrder.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/Sidebar/FeedDrag.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/NavigationTableView.h"
#include "UI/Sidebar/PasteboardType.h"
#include "UI/Sidebar/SidebarOutlineModel.h"

#include <QMimeData>
#include <QTimer>

namespace {
// A failed drop as a sheet on `window`.
void sidebarShowDropFailure(QWidget* window, const QString& title, const std::exception& error)
{
    SheetAlert::present(window, QMessageBox::Warning, title, errorDescription(error));
}
} // namespace

// Only the row's id travels with the drag, as decimal text under the type for its kind, and the
// drop side reads it back from there. Null means that the row can't be dragged. That holds for
// other kinds of node, and for a row whose kind is having its order saved, so that two reorders of
// one list don't overlap.
QMimeData* SidebarViewController::pasteboardWriter(const SidebarNode& node)
{
    QString type;
    qint64 id = 0;
    if (const auto* search = node.as<SavedSearch>()) {
        if (m_state.isSavingSavedSearchOrder())
            return nullptr;
        type = PasteboardType::quenlarkSavedSearch();
        id = search->id;
    } else if (const auto* channel = node.as<Channel>()) {
        if (m_state.isSavingChannelOrder())
            return nullptr;
        type = PasteboardType::quenlarkChannel();
        id = channel->id;
    } else {
        return nullptr;
    }
    auto* data = new QMimeData;
    data->setData(type, QByteArray::number(id));
    // Set only once there is data to drag, so a refused row leaves the flag as it was.
    m_outlineView->navigationDrag.beganDragging = true;
    return data;
}

// The data's type picks the rule. Data with neither of the two types tested here goes to the
// channel check, which refuses it if no channel id can be read.
bool SidebarViewController::validateDrop(const QMimeData& data, const QObject* source, const SidebarNode* parent,
    int index) const
{
    // An index of -1 means a drop on the row itself, not between two rows. A feed goes onto a
    // channel and has no position to choose.
    if (data.hasFormat(PasteboardType::quenlarkFeed()))
        return index == -1 && proposedFeedMove(data, source, parent).has_value();
    if (data.hasFormat(PasteboardType::quenlarkSavedSearch()))
        return proposedSavedSearchOrder(data, source, parent, index).has_value();
    return proposedOrder(data, source, parent, index).has_value();
}

// The proposal is computed again here, because the state may have changed since the last check.
// True means that the work was queued, not that it succeeded.
bool SidebarViewController::acceptDrop(const QMimeData& data, const QObject* source, const SidebarNode* parent,
    int index)
{
    if (data.hasFormat(PasteboardType::quenlarkFeed())) {
        const auto move = index == -1 ? proposedFeedMove(data, source, parent) : std::nullopt;
        if (!move)
            return false;
        // The window is picked at the time of the drop, so that moveFeed can report to it without
        // needing the sidebar. A hidden sidebar gives null, and a failure is then not shown.
        QPointer<QWidget> window(isVisible() ? this->window() : nullptr);
        startAfterDrop([move = *move, window](SidebarViewController& sidebar) { return sidebar.moveFeed(move, window); });
        return true;
    }
    if (data.hasFormat(PasteboardType::quenlarkSavedSearch())) {
        auto ids = proposedSavedSearchOrder(data, source, parent, index);
        if (!ids)
            return false;
        startAfterDrop([ids = std::move(*ids)](SidebarViewController& sidebar) { return sidebar.saveSavedSearchOrder(ids); });
        return true;
    }
    auto order = proposedOrder(data, source, parent, index);
    if (!order)
        return false;
    startAfterDrop([order = std::move(*order)](SidebarViewController& sidebar) { return sidebar.saveChannelOrder(order); });
    return true;
}

void SidebarViewController::startAfterDrop(std::function<QCoro::Task<void>(SidebarViewController&)> work)
{
    // The state changes its lists (and so these rows) at once: the work starts on the next
    // turn, once the outline has finished with the drop.
    QPointer<SidebarViewController> self(this);
    // The app state is the timer's context, so the call is dropped if the state is destroyed
    // first. The guarded pointer covers the sidebar being destroyed before the timer fires.
    QTimer::singleShot(0, &m_state, [self, work = std::move(work)] {
        if (self)
            detach(work(*self));
    });
}

// Gives the ids of the whole group in their new order, along with which group it is, since saving
// needs both.
std::optional<SidebarViewController::ChannelOrder> SidebarViewController::proposedOrder(const QMimeData& data,
    const QObject* source, const SidebarNode* parent, int index) const
{
    // Channels are only reordered within their own group, by a drag out of this outline.
    if (source != m_outlineView || m_state.isSavingChannelOrder() || !isRoot(parent))
        return std::nullopt;
    // The id is looked up in the state, so a channel that the state no longer knows ends the drop
    // here.
    const auto id = PasteboardType::decimalID(data, PasteboardType::quenlarkChannel());
    const std::optional<Channel> dragged = id ? m_state.channel(*id) : std::nullopt;
    if (!dragged)
        return std::nullopt;
    std::vector<qint64> siblings;
    // One child of another kind, or from the other group, refuses the whole drop, so a list that
    // gets past this loop is the complete group. If the children are owned channels 4 and 7 and
    // the dragged one is not owned, the loop stops at 4.
    for (const auto& child : parent->children()) {
        const auto* channel = child->as<Channel>();
        if (!channel || channel->isOwner != dragged->isOwner)
            return std::nullopt;
        siblings.push_back(channel->id);
    }
    if (siblings.empty())
        return std::nullopt;
    auto ids = NavigationOrder::moving(dragged->id, siblings, index);
    if (!ids)
        return std::nullopt;
    return ChannelOrder { std::move(*ids), dragged->isOwner };
}

// Follows the same steps as proposedOrder, but saved searches form a single list, so no group is
// returned. The id is not looked up in the state; an empty result from the reordering is passed on
// as a refusal.
std::optional<std::vector<qint64>> SidebarViewController::proposedSavedSearchOrder(const QMimeData& data,
    const QObject* source, const SidebarNode* parent, int index) const
{
    if (source != m_outlineView || m_state.isSavingSavedSearchOrder() || !isRoot(parent))
        return std::nullopt;
    const auto id = PasteboardType::decimalID(data, PasteboardType::quenlarkSavedSearch());
    if (!id)
        return std::nullopt;
    std::vector<qint64> siblings;
    for (const auto& child : parent->children()) {
        const auto* search = child->as<SavedSearch>();
        if (!search)
            return std::nullopt;
        siblings.push_back(search->id);
    }
    if (siblings.empty())
        return std::nullopt;
    return NavigationOrder::moving(*id, siblings, index);
}

std::optional<SidebarViewController::FeedMove> SidebarViewController::proposedFeedMove(const QMimeData& data,
    const QObject* source, const SidebarNode* item) const
{
    // Feeds come only from this application's filter pane; a drag from another program
    // has no source here.
    if (!qobject_cast<const NavigationTableView*>(source))
        return std::nullopt;
    const auto drag = FeedDrag::decode(data.data(PasteboardType::quenlarkFeed()));
    // A null item counts as not being a channel, so a feed dropped outside the rows is refused.
    // The origin comes from the drag and the target from the row, and the state decides whether
    // that pair is allowed.
    const auto* channel = item ? item->as<Channel>() : nullptr;
    if (!drag || !channel || !m_state.canMoveFeed(drag->channelID, channel->id))
        return std::nullopt;
    return FeedMove { drag->feedID, drag->channelID, channel->id };
}

// The order is taken by value so that it lives in the coroutine, since the lambda that held it may
// be gone before the save ends. The sidebar may be gone too, so after the wait it is reached only
// through the guarded pointer.
QCoro::Task<void> SidebarViewController::saveChannelOrder(ChannelOrder order)
{
    QPointer<SidebarViewController> self(this);
    AppState& state = m_state;
    try {
        co_await state.reorderChannels(std::move(order.ids), order.owned);
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        // A sidebar that is hidden or destroyed by now has no place for the sheet, so the failure
        // stays unshown.
        if (self && self->isVisible())
            sidebarShowDropFailure(self->window(), QStringLiteral("Couldn't save channel order"), error);
    }
}

// Keeps the same lifetime rules as saveChannelOrder: arguments by value, the state through a local
// reference, and the sidebar only through the guarded pointer once the wait is over.
QCoro::Task<void> SidebarViewController::saveSavedSearchOrder(std::vector<qint64> ids)
{
    QPointer<SidebarViewController> self(this);
    AppState& state = m_state;
    try {
        co_await state.reorderSavedSearches(std::move(ids));
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        if (self && self->isVisible())
            sidebarShowDropFailure(self->window(), QStringLiteral("Couldn't save saved search order"), error);
    }
}

// Uses no member after the wait, so unlike the two order saves it needs no guarded pointer to the
// sidebar.
QCoro::Task<void> SidebarViewController::moveFeed(FeedMove move, QPointer<QWidget> window)
{
    const bool hadWindow = !window.isNull();
    AppState& state = m_state;
    try {
        co_await state.moveFeed(move.feedID, move.from, move.to);
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        // The window must have existed at the drop and still exist now; the pointer turns null by
        // itself when the window is destroyed.
        if (hadWindow && window)
            sidebarShowDropFailure(window, QStringLiteral("Couldn’t move the feed"), error);
    }
}
