// Feed lists per channel, look-ups by id and the background sync of the navigation data.

#include "State/AppState.h"

#include "Networking/NavigationAPI.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Support/TaskOutcome.h"

#include <QPointer>
#include <algorithm>

// With a channel id, that channel's list is read again even if it was loaded before; without one,
// the list across channels is read. Failures are not reported: the held list simply stays.
QCoro::Task<void> AppState::loadFeeds(std::optional<qint64> channelID)
{
    if (channelID) {
        // Until fetchFeeds succeeds the channel counts as not loaded, though its old list stays in
        // m_feedsByChannel. Reorders are refused meanwhile, and after a failed read
        // ensureFeedsLoaded will ask again.
        m_fetchedFeedChannelIDs.remove(*channelID);
        m_inFlightFeedChannelIDs.insert(*channelID);
        co_await fetchFeeds(*channelID);
        co_return;
    }
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    std::optional<std::vector<Feed>> feeds = co_await valueOrNone(m_navigationAPI.feeds(std::nullopt));
    if (!feeds || !self || m_navigationEpoch != epoch)
        co_return;
    m_allFeeds = std::move(*feeds);
    saveStartupCache();
    post(NotificationName::channelsChanged);
}

// Can be called repeatedly: a channel already loaded or being read starts no request. One whose
// read failed is in neither set, so the next call tries again.
void AppState::ensureFeedsLoaded(qint64 channelID)
{
    if (m_fetchedFeedChannelIDs.contains(channelID) || m_inFlightFeedChannelIDs.contains(channelID))
        return;
    m_inFlightFeedChannelIDs.insert(channelID);
    detach(fetchFeeds(channelID));
}

// The caller marks the channel as in flight before calling, and this method removes the mark.
QCoro::Task<void> AppState::fetchFeeds(qint64 channelID)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    // Taken before the request: if it is 3 here and a reorder raises it to 4 during the wait, the
    // answer is dropped.
    const quint64 revision = feedOrderRevision(channelID);
    std::optional<std::vector<Feed>> feeds = co_await valueOrNone(m_navigationAPI.feeds(channelID));
    if (!self || m_navigationEpoch != epoch)
        co_return;
    // A list read before a reorder or move of this channel, or of a deleted channel, is stale.
    if (feeds && feedOrderRevision(channelID) == revision && !m_savingFeedOrders.contains(channelID)
        && channel(channelID)) {
        m_feedsByChannel[channelID] = std::move(*feeds);
        m_fetchedFeedChannelIDs.insert(channelID);
        saveStartupCache();
        post(NotificationName::channelsChanged);
    }
    // Also reached when the answer failed or was stale. Otherwise the mark would stay and
    // ensureFeedsLoaded would not ask for this channel again.
    m_inFlightFeedChannelIDs.remove(channelID);
}

std::optional<Channel> AppState::channel(qint64 id) const
{
    const auto found
        = std::find_if(m_channels.begin(), m_channels.end(), [id](const Channel& channel) { return channel.id == id; });
    if (found == m_channels.end())
        return std::nullopt;
    return *found;
}

// The list across channels comes first; the lists per channel cover a feed that it does not hold
// yet.
std::optional<Feed> AppState::feed(qint64 id) const
{
    const auto matches = [id](const Feed& feed) { return feed.id == id; };
    if (const auto found = std::find_if(m_allFeeds.begin(), m_allFeeds.end(), matches); found != m_allFeeds.end())
        return *found;
    for (const auto& [channelID, feeds] : m_feedsByChannel) {
        if (const auto found = std::find_if(feeds.begin(), feeds.end(), matches); found != feeds.end())
            return *found;
    }
    return std::nullopt;
}

bool AppState::hasLoadedFeeds(qint64 channelID) const
{
    return m_fetchedFeedChannelIDs.contains(channelID);
}

// Belongs after m_channels was replaced. Without the second step, a channel that later came back
// would count as loaded although its list was dropped.
void AppState::forgetMissingChannels()
{
    QSet<qint64> listed;
    for (const Channel& channel : m_channels)
        listed.insert(channel.id);
    std::erase_if(m_feedsByChannel, [&listed](const auto& entry) { return !listed.contains(entry.first); });
    m_fetchedFeedChannelIDs.intersect(listed);
}

QCoro::Task<void> AppState::syncNavigation(double minimumInterval, QDateTime now)
{
    // The interval is in seconds: with 60, a sync 45 seconds after the last one compares 45000
    // with 60000 and returns.
    if (m_isSyncingNavigation || m_lastNavigationSync.msecsTo(now) < qint64(minimumInterval * 1000))
        co_return;
    // Before the first channel load there is nothing to compare with.
    if (!m_didRestoreStartupCache && m_lastNavigationSync == distantPast())
        co_return;
    QPointer<AppState> self(this);
    m_isSyncingNavigation = true;
    // Stamped at the start, so a sync that fails also counts towards the interval.
    m_lastNavigationSync = now;
    const quint64 epoch = m_navigationEpoch;
    const quint64 revision = m_channelOrderRevision;
    detach(loadSavedSearches());

    std::optional<std::vector<Channel>> channels = co_await valueOrNone(m_navigationAPI.channels());
    // After a sign-out the sync stops at once and asks nothing more of the old account; the
    // busy flag is the next account's by then.
    if (!self || m_navigationEpoch != epoch)
        co_return;
    // A list read across a reorder would undo it. The feed steps are skipped too, until a later
    // sync.
    if (!channels || m_channelOrderRevision != revision || m_isSavingChannelOrder) {
        m_isSyncingNavigation = false;
        co_return;
    }
    bool changed = *channels != m_channels;
    if (changed) {
        m_channels = std::move(*channels);
        forgetMissingChannels();
    }

    // A failed list of every feed skips only this step.
    std::optional<std::vector<Feed>> allFeeds = co_await valueOrNone(m_navigationAPI.feeds(std::nullopt));
    if (!self || m_navigationEpoch != epoch)
        co_return;
    if (allFeeds && *allFeeds != m_allFeeds) {
        m_allFeeds = std::move(*allFeeds);
        changed = true;
    }

    // Copied because the set may change during the waits, and sorted because QSet has no fixed
    // order.
    std::vector<qint64> fetched(m_fetchedFeedChannelIDs.begin(), m_fetchedFeedChannelIDs.end());
    std::sort(fetched.begin(), fetched.end());
    for (qint64 channelID : fetched) {
        const quint64 feedRevision = feedOrderRevision(channelID);
        std::optional<std::vector<Feed>> feeds = co_await valueOrNone(m_navigationAPI.feeds(channelID));
        if (!self || m_navigationEpoch != epoch)
            co_return;
        // The channel may have been forgotten, or loadFeeds may be reading it afresh. Only this
        // channel is skipped.
        if (!feeds || feedOrderRevision(channelID) != feedRevision
            || m_savingFeedOrders.contains(channelID) || !m_fetchedFeedChannelIDs.contains(channelID))
            continue;
        const auto held = m_feedsByChannel.find(channelID);
        if (held == m_feedsByChannel.end() || held->second != *feeds) {
            m_feedsByChannel[channelID] = std::move(*feeds);
            changed = true;
        }
    }
    // All steps share one cache write and one notification, and a sync that found no difference
    // causes neither.
    if (changed) {
        saveStartupCache();
        post(NotificationName::channelsChanged);
    }
    m_isSyncingNavigation = false;
}
