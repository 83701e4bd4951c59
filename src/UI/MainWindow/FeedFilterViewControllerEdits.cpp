/*
 * Carries out the pane's edits to feeds: reordering by drag, and the actions of the context menu.
 * A drag starts in pasteboardWriter(), is judged by proposedOrder() and saved through
 * acceptDrop(). menuNeedsUpdate() stores the clicked feed and channel, and the menu's actions work
 * from these, so it has to run before them. The requests run as detached static coroutines that
 * hold copies and guarded pointers instead of the pane, and report failures as a sheet on the
 * window.
 */
#include "UI/MainWindow/FeedFilterViewController.h"

#include "State/AppState.h"
#include "Support/AppError.h"
#include "Support/DetachedTask.h"
#include "Support/ErrorDescription.h"
#include "Support/NavigationOrder.h"
#include "Support/RecordIDs.h"
#include "UI/Accounts/NewsletterSettingsSheetController.h"
#include "UI/Foundation/PlainText.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/MainWindow/FeedFilterRowModel.h"
#include "UI/Sidebar/FeedDrag.h"
#include "UI/Sidebar/NavigationTableView.h"
#include "UI/Sidebar/PasteboardType.h"

#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

namespace {
// Whether a window-modal dialog is open over `window`.
bool feedFilterHasSheet(const QWidget& window)
{
    // findChildren() also returns dialogs that are hidden, so existence alone doesn't count.
    const auto dialogs = window.findChildren<QDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(), [](const QDialog* dialog) { return dialog->isVisible(); });
}

// Reports a failure of an edit as a sheet; superseded work is dropped.
void feedFilterReport(QWidget* window, const std::exception& error, const QString& title)
{
    if (!window || dynamic_cast<const CancelledError*>(&error))
        return;
    // Without a title the error's own description moves up to be the headline, and the detail text
    // stays empty.
    const QString message = errorDescription(error);
    SheetAlert::present(window, QMessageBox::Warning, title.isEmpty() ? message : title,
        title.isEmpty() ? QString() : message);
}
} // namespace

// Null refuses the drag. Only a feed listed under a channel can be dragged, and only if the user
// owns that channel, its feeds are loaded and no earlier order is still being saved.
QMimeData* FeedFilterViewController::pasteboardWriter(int row)
{
    const auto& rows = m_model->rows();
    if (row < 0 || size_t(row) >= rows.size())
        return nullptr;
    const auto* feed = rows[size_t(row)].selection.as<SidebarSelection::Feed>();
    if (!feed || !feed->channelID)
        return nullptr;
    const qint64 channelID = *feed->channelID;
    const std::optional<Channel> channel = m_state.channel(channelID);
    if (!channel || !channel->isOwner || !m_state.hasLoadedFeeds(channelID) || m_state.isSavingFeedOrder(channelID))
        return nullptr;
    auto* data = new QMimeData;
    data->setData(PasteboardType::quenlarkFeed(), FeedDrag { channelID, feed->feedID }.encode());
    // Set after the last refusal, so a row that can't be dragged leaves the flag alone.
    m_table->navigationDrag.beganDragging = true;
    return data;
}

std::optional<FeedFilterViewController::ProposedOrder> FeedFilterViewController::proposedOrder(const QMimeData& data,
    const QObject* source, int row) const
{
    // Row 0 would be above “All feeds”, which has to stay first; drags from elsewhere are refused
    // too.
    if (source != m_table || row < 1)
        return std::nullopt;
    const SidebarSelection& selection = m_state.selection();
    std::optional<qint64> channelID;
    if (const auto* channel = selection.as<SidebarSelection::Channel>())
        channelID = channel->id;
    else if (const auto* feed = selection.as<SidebarSelection::Feed>())
        channelID = feed->channelID;
    if (!channelID)
        return std::nullopt;
    const std::optional<Channel> channel = m_state.channel(*channelID);
    // Checked again although the drag passed the same test at its start, because the state can
    // change while the mouse is moving.
    if (!channel || !channel->isOwner || !m_state.hasLoadedFeeds(*channelID) || m_state.isSavingFeedOrder(*channelID))
        return std::nullopt;
    const std::optional<FeedDrag> drag = FeedDrag::decode(data.data(PasteboardType::quenlarkFeed()));
    // The data names the channel the drag began in. If another channel has been selected since,
    // its feed ids don't apply here.
    if (!drag || drag->channelID != *channelID)
        return std::nullopt;
    const auto& feedsByChannel = m_state.feedsByChannel();
    const auto feeds = feedsByChannel.find(*channelID);
    const std::vector<qint64> ids = feeds == feedsByChannel.end() ? std::vector<qint64>() : recordIDs(feeds->second);
    // “All feeds” occupies row 0, so feed positions are one lower than rows: a drop at row 3 asks
    // for position 2. With four feeds, a drop at the end is row 5 and position 4.
    std::optional<std::vector<qint64>> order = NavigationOrder::moving(drag->feedID, ids, row - 1);
    if (!order)
        return std::nullopt;
    return ProposedOrder { std::move(*order), *channelID };
}

bool FeedFilterViewController::acceptDrop(const QMimeData& data, const QObject* source, int row)
{
    std::optional<ProposedOrder> order = proposedOrder(data, source, row);
    if (!order)
        return false;
    // The drop is accepted as soon as saving starts, before its result is known. The rows aren't
    // moved here; a new order appears when reload() reads it from the state.
    detach(saveOrder(QPointer<FeedFilterViewController>(this), &m_state, std::move(order->first), order->second));
    return true;
}

QCoro::Task<void> FeedFilterViewController::saveOrder(QPointer<FeedFilterViewController> pane, AppState* state,
    std::vector<qint64> ids, qint64 channelID)
{
    try {
        co_await state->reorderFeeds(std::move(ids), channelID);
    } catch (const std::exception& error) {
        // The window is looked up only now, after the wait. If the pane is gone, the null window
        // makes the report do nothing.
        feedFilterReport(pane ? pane->hostWindow() : nullptr, error, QStringLiteral("Couldn't save feed order"));
    }
}

void FeedFilterViewController::menuNeedsUpdate(QMenu& menu)
{
    // Clearing drops the actions but keeps the submenus they opened.
    for (QAction* action : menu.actions()) {
        // Must come before clear(), since the actions are the way to reach the submenus.
        if (QMenu* submenu = action->menu())
            submenu->deleteLater();
    }
    menu.clear();
    // Reset before the early returns below, so a click on “All feeds” or on empty space leaves no
    // feed from an earlier menu for the actions to use.
    m_contextFeed.reset();
    m_contextChannelID.reset();

    const QModelIndex clicked = m_table->clickedIndex();
    const auto& rows = m_model->rows();
    if (!clicked.isValid() || size_t(clicked.row()) >= rows.size())
        return;
    const auto* feedRow = rows[size_t(clicked.row())].selection.as<SidebarSelection::Feed>();
    if (!feedRow)
        return;
    std::optional<Feed> feed = m_state.feed(feedRow->feedID);
    if (!feed)
        return;
    // A copy, so the actions still apply to the clicked feed if the rows are rebuilt while the
    // menu is open.
    m_contextFeed = std::move(feed);
    m_contextChannelID = feedRow->channelID;

    // A newsletter gets its settings in place of the address; another feed without an address gets
    // neither.
    if (m_contextFeed->isNewsletter)
        menu.addAction(QStringLiteral("Newsletter Settings…"), this, &FeedFilterViewController::showNewsletterSettings);
    else if (!m_contextFeed->url.isEmpty())
        menu.addAction(QStringLiteral("Copy Feed URL"), this, &FeedFilterViewController::copyFeedURL);

    // A feed in the latest or front page list has no channel to be moved from or removed from.
    if (!m_contextChannelID)
        return;
    const std::optional<Channel> channel = m_state.channel(*m_contextChannelID);
    if (!channel || !channel->isOwner)
        return;
    const std::vector<Channel> targets = m_state.moveTargets(*m_contextChannelID);
    if (!targets.empty()) {
        QMenu* moveTo = menu.addMenu(QStringLiteral("Move to"));
        for (const Channel& target : targets) {
            // The id is captured by value because the list of targets ends with this method, long
            // before the action can be chosen.
            moveTo->addAction(PlainText::accelerated(target.name), this, [this, id = target.id] { moveFeed(id); });
        }
    }
    menu.addAction(QStringLiteral("Remove from Channel…"), this, &FeedFilterViewController::removeFeed);
}

void FeedFilterViewController::showNewsletterSettings()
{
    if (!m_contextFeed || !m_contextFeed->isNewsletter)
        return;
    // An open dialog blocks a second one. A pane outside a window has none to check and goes on.
    QWidget* window = hostWindow();
    if (window && feedFilterHasSheet(*window))
        return;
    auto* sheet = new NewsletterSettingsSheetController(*m_contextFeed, nullptr, this);
    sheet->open();
}

void FeedFilterViewController::copyFeedURL()
{
    if (!m_contextFeed)
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_contextFeed->url);
}

void FeedFilterViewController::moveFeed(qint64 targetChannelID)
{
    if (!m_contextFeed || !m_contextChannelID)
        return;
    // The feed and ids are passed as copies, because another right click can replace the stored
    // ones before the request ends.
    detach(move(&m_state, QPointer<QWidget>(hostWindow()), *m_contextFeed, *m_contextChannelID, targetChannelID));
}

QCoro::Task<void> FeedFilterViewController::move(AppState* state, QPointer<QWidget> window, Feed feed, qint64 from,
    qint64 to)
{
    try {
        co_await state->moveFeed(feed.id, from, to);
    } catch (const std::exception& error) {
        feedFilterReport(window, error, QStringLiteral("Couldn’t move “") + feed.title + QStringLiteral("”"));
    }
}

void FeedFilterViewController::removeFeed()
{
    QWidget* window = hostWindow();
    // A window is required here, unlike for moving, since the removal waits for a confirmation
    // shown on it.
    if (!m_contextFeed || !m_contextChannelID || !window)
        return;
    SheetAlert::confirm(window, QStringLiteral("Remove “") + m_contextFeed->title + QStringLiteral("” from this channel?"),
        QStringLiteral("The feed stays available to add to other channels."), QStringLiteral("Remove"),
        [state = &m_state, window = QPointer<QWidget>(window), feed = *m_contextFeed, channelID = *m_contextChannelID] {
            detach(FeedFilterViewController::remove(state, window, feed, channelID));
        });
}

QCoro::Task<void> FeedFilterViewController::remove(AppState* state, QPointer<QWidget> window, Feed feed,
    qint64 channelID)
{
    try {
        // The feed is given away here, so the report below can't name it and shows the error's
        // description as the headline.
        co_await state->removeFeed(std::move(feed), channelID);
    } catch (const std::exception& error) {
        feedFilterReport(window, error, QString());
    }
}
