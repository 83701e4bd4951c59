// Edits of channels, feeds and saved searches. Reorders and moves change the local lists first
// and restore the previous order when the service refuses; the other edits change the local
// state only after the service accepted. An answer that arrives after a sign-out changes
// nothing: the next account must not inherit this one's selection or lists.

#include "State/AppState.h"

#include "Networking/APIClient.h"
#include "Networking/NavigationAPI.h"
#include "Networking/SavedSearchAPI.h"
#include "Support/NavigationOrder.h"
#include "Support/NotificationNames.h"
#include "Support/RecordIDs.h"
#include "Support/TaskOutcome.h"

#include <QPointer>
#include <algorithm>

namespace {

// A proposed order is taken only when it is a different arrangement of exactly the shown ids.
bool isNewPermutation(const std::vector<qint64>& proposed, const std::vector<qint64>& current)
{
    // An unchanged order is refused too, so dropping a row where it was sends no request. Two
    // empty lists count as equal and end here.
    if (proposed == current || proposed.size() != current.size())
        return false;
    // A repeated id shrinks the set: {1, 1, 2} against {1, 2, 3} passes the size check, but its
    // set holds two ids and not three.
    const QSet<qint64> proposedSet(proposed.begin(), proposed.end());
    if (qsizetype(proposed.size()) != proposedSet.size())
        return false;
    // With equal sizes and no repeats, equal sets mean the same ids in another arrangement: {3, 1,
    // 2} is taken for {1, 2, 3}, while {1, 2, 4} is not.
    return proposedSet == QSet<qint64>(current.begin(), current.end());
}

} // namespace

// Owned and subscribed channels are ordered separately, so ids must name exactly the channels of
// the group that owned picks. The parameters are taken by value because the coroutine still needs
// them after it has been suspended.
QCoro::Task<void> AppState::reorderChannels(std::vector<qint64> ids, bool owned)
{
    std::vector<Channel> group;
    std::copy_if(m_channels.begin(), m_channels.end(), std::back_inserter(group),
        [owned](const Channel& channel) { return channel.isOwner == owned; });
    const std::vector<qint64> previous = recordIDs(group);
    // One flag covers both groups: while an order is being saved, a further reorder is dropped
    // without an error.
    if (m_isSavingChannelOrder || !isNewPermutation(ids, previous))
        co_return;
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    m_isSavingChannelOrder = true;
    // Raised before the request and again after it. syncNavigation compares the revision from
    // before its own request, so a channel list it asked for before or during the save is thrown
    // away instead of undoing the new order.
    ++m_channelOrderRevision;
    applyChannelOrder(ids, owned);

    // The exception is held as a value so that the rollback, the flag and the reload are dealt
    // with before the caller sees it.
    const std::optional<std::exception_ptr> failure = co_await failureOf(m_navigationAPI.reorderChannels(ids, owned));
    // self must be tested first: once the object is gone, reading m_navigationEpoch would touch
    // freed memory.
    if (!self || m_navigationEpoch != epoch)
        co_return;
    // The old order is applied to the channels held now, not to a saved copy of the list, because
    // the list may have changed during the wait.
    if (failure)
        applyChannelOrder(previous, owned);
    m_isSavingChannelOrder = false;
    ++m_channelOrderRevision;
    co_await loadChannels();
    // Only the coroutine's own frame is used after the reload, so no further check of self is
    // needed before the caller gets the error.
    if (failure)
        std::rethrow_exception(*failure);
}

// Rebuilds m_channels with the owned channels first and the subscribed ones after them. With owned
// 1, 2 and subscribed 7, 8, the ids {2, 1} for the owned group give 2, 1, 7, 8.
void AppState::applyChannelOrder(const std::vector<qint64>& ids, bool owned)
{
    std::vector<Channel> ownedChannels;
    std::vector<Channel> subscribed;
    // partition_copy keeps the relative order within both halves, so the group that is not being
    // reordered stays as it was.
    std::partition_copy(m_channels.begin(), m_channels.end(), std::back_inserter(ownedChannels),
        std::back_inserter(subscribed), [](const Channel& channel) { return channel.isOwner; });
    if (owned)
        ownedChannels = NavigationOrder::applying(ids, ownedChannels);
    else
        subscribed = NavigationOrder::applying(ids, subscribed);
    m_channels = std::move(ownedChannels);
    m_channels.insert(m_channels.end(), subscribed.begin(), subscribed.end());
    post(NotificationName::channelsChanged);
}

QCoro::Task<void> AppState::reorderFeeds(std::vector<qint64> ids, qint64 channelID)
{
    // A channel without a held list gets an empty previous order, and isNewPermutation then
    // refuses whatever is proposed.
    const auto held = m_feedsByChannel.find(channelID);
    const std::vector<qint64> previous = held == m_feedsByChannel.end() ? std::vector<qint64>() : recordIDs(held->second);
    const std::optional<Channel> target = channel(channelID);
    if (!target || !target->isOwner || !hasLoadedFeeds(channelID) || m_savingFeedOrders.contains(channelID)
        || !isNewPermutation(ids, previous))
        co_return;
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    // Kept per channel, so two channels can save their orders at the same time. Until the id is
    // removed, fetchFeeds and syncNavigation drop lists read for this channel, and canMoveFeed
    // refuses moves from or to it.
    m_savingFeedOrders.insert(channelID);
    ++m_feedOrderRevisions[channelID];
    m_feedsByChannel[channelID] = NavigationOrder::applying(ids, m_feedsByChannel[channelID]);
    post(NotificationName::channelsChanged);

    const std::optional<std::exception_ptr> failure = co_await failureOf(m_navigationAPI.reorderFeeds(ids, channelID));
    if (!self || m_navigationEpoch != epoch)
        co_return;
    // The list is looked up again because the map may have changed during the wait and the earlier
    // iterator may no longer be valid. Using find also avoids creating an empty entry for a
    // channel that was forgotten meanwhile.
    if (const auto current = m_feedsByChannel.find(channelID); failure && current != m_feedsByChannel.end())
        current->second = NavigationOrder::applying(previous, current->second);
    // The id has to leave the set, and the revision has to rise, before loadFeeds below.
    // fetchFeeds drops its answer while the id is in the set or when the revision changes after
    // its start.
    m_savingFeedOrders.remove(channelID);
    ++m_feedOrderRevisions[channelID];
    // The restored order is announced here because loadFeeds posts only when its read succeeds.
    // After a success the new order has already been announced.
    if (failure)
        post(NotificationName::channelsChanged);
    co_await loadFeeds(channelID);
    if (failure)
        std::rethrow_exception(*failure);
}

// A refusal by the service leaves as an exception from the first co_await, before local state is
// touched.
QCoro::Task<void> AppState::createChannel(QString name, QString description, bool isPublic)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    const Channel created = co_await m_api.createChannel(std::move(name), std::move(description), isPublic);
    if (!self || m_navigationEpoch != epoch)
        co_return;
    // The list is read before the new channel is selected, so that look-ups by id such as the one
    // in listTitle can find it.
    co_await loadChannels();
    if (!self || m_navigationEpoch != epoch)
        co_return;
    setSelection(SidebarSelection::channel(created.id));
}

// Only the id of the passed channel is used. The new name and description reach the local list
// through the reload, not by editing the entry here.
QCoro::Task<void> AppState::updateChannel(Channel channel, QString name, QString description, bool isPublic)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    co_await m_api.updateChannel(channel.id, std::move(name), std::move(description), isPublic);
    if (!self || m_navigationEpoch != epoch)
        co_return;
    co_await loadChannels();
}

QCoro::Task<void> AppState::subscribeChannel(Channel channel)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    co_await m_api.subscribeChannel(channel.id);
    if (!self || m_navigationEpoch != epoch)
        co_return;
    co_await loadChannels();
    // Each wait is another chance for a sign-out, so the check is repeated before the selection
    // changes.
    if (!self || m_navigationEpoch != epoch)
        co_return;
    setSelection(SidebarSelection::channel(channel.id));
}

QCoro::Task<void> AppState::deleteChannel(Channel channel)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    co_await m_api.deleteChannel(channel.id);
    if (!self || m_navigationEpoch != epoch)
        co_return;
    const auto* selectedFeed = m_selection.as<SidebarSelection::Feed>();
    // A selected feed inside the channel counts as well: deleting channel 5 while its feed 9 is
    // selected also leads to the front page. The selection moves before the reload, so it does not
    // name a deleted channel during that wait.
    if (m_selection == SidebarSelection::channel(channel.id) || (selectedFeed && selectedFeed->channelID == channel.id))
        setSelection(SidebarSelection::frontPage());
    co_await loadChannels();
}

QCoro::Task<void> AppState::addFeed(QString url, qint64 channelID, bool isPrivate)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    co_await m_api.createFeed(QString(), std::move(url), channelID, isPrivate);
    if (!self || m_navigationEpoch != epoch)
        co_return;
    // The service fetches the new feed's posts meanwhile; a failed pause only ends it early.
    co_await failureOf(m_refreshDelay(CancellationToken()));
    if (!self || m_navigationEpoch != epoch)
        co_return;
    co_await loadFeeds(channelID);
    if (!self)
        co_return;
    // The list across channels is held apart from the list per channel, and feed() looks there
    // first, so both are read again.
    co_await loadFeeds(std::nullopt);
    if (!self || m_navigationEpoch != epoch)
        co_return;
    co_await loadItems();
}

// Offers the other owned channels, or none when the source is unknown or not owned. Saves in
// progress are not considered here, so canMoveFeed can still refuse a channel from this list.
std::vector<Channel> AppState::moveTargets(qint64 channelID) const
{
    const std::optional<Channel> source = channel(channelID);
    if (!source || !source->isOwner)
        return {};
    std::vector<Channel> targets;
    std::copy_if(m_channels.begin(), m_channels.end(), std::back_inserter(targets),
        [channelID](const Channel& channel) { return channel.isOwner && channel.id != channelID; });
    return targets;
}

bool AppState::canMoveFeed(qint64 from, qint64 to) const
{
    const std::optional<Channel> source = channel(from);
    const std::optional<Channel> target = channel(to);
    return from != to && source && source->isOwner && target && target->isOwner && !m_savingFeedOrders.contains(from)
        && !m_savingFeedOrders.contains(to);
}

QCoro::Task<void> AppState::moveFeed(qint64 feedID, qint64 from, qint64 to)
{
    if (!canMoveFeed(from, to))
        co_return;
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    // The feed is copied out before it is erased from the source list. If the source list is not
    // held or lacks the feed, moved stays empty and nothing is added to the target.
    std::optional<Feed> moved;
    if (const auto source = m_feedsByChannel.find(from); source != m_feedsByChannel.end()) {
        const auto found = std::find_if(source->second.begin(), source->second.end(),
            [feedID](const Feed& feed) { return feed.id == feedID; });
        if (found != source->second.end())
            moved = *found;
    }
    // Both channels change, so both revisions rise: an answer already on its way for either list
    // would bring back the arrangement from before the move.
    ++m_feedOrderRevisions[from];
    ++m_feedOrderRevisions[to];
    if (const auto source = m_feedsByChannel.find(from); source != m_feedsByChannel.end())
        std::erase_if(source->second, [feedID](const Feed& feed) { return feed.id == feedID; });
    // A target list that was never loaded stays unloaded.
    if (const auto target = m_feedsByChannel.find(to); moved && hasLoadedFeeds(to) && target != m_feedsByChannel.end()
        && std::none_of(target->second.begin(), target->second.end(), [feedID](const Feed& feed) { return feed.id == feedID; }))
        target->second.push_back(*moved);
    // Built before the request, with the old channel in it, so the same value can tell afterwards
    // whether the selection is still on this feed.
    const SidebarSelection movedSelection = SidebarSelection::feed(from, feedID);
    const bool wasSelected = m_selection == movedSelection;
    post(NotificationName::channelsChanged);

    const std::optional<std::exception_ptr> failure = co_await failureOf(m_navigationAPI.moveFeed(feedID, from, to));
    if (!self || m_navigationEpoch != epoch)
        co_return;
    // The selection follows the feed only if it was there at the start and still is. Someone who
    // went elsewhere during the request is not pulled back.
    if (!failure && wasSelected && m_selection == movedSelection)
        setSelection(SidebarSelection::feed(to, feedID));
    // The service's lists replace the local guess, on success and on refusal alike.
    co_await loadFeeds(from);
    if (!self)
        co_return;
    co_await loadFeeds(to);
    // A refusal ends here, after both channel lists were read again. The list across channels is
    // read only after an accepted move.
    if (failure)
        std::rethrow_exception(*failure);
    if (!self)
        co_return;
    co_await loadFeeds(std::nullopt);
}

QCoro::Task<void> AppState::removeFeed(Feed feed, qint64 channelID)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    co_await m_api.removeFeed(feed.id, channelID);
    if (!self || m_navigationEpoch != epoch)
        co_return;
    if (const auto* selected = m_selection.as<SidebarSelection::Feed>(); selected && selected->feedID == feed.id)
        setSelection(SidebarSelection::channel(channelID));
    co_await loadFeeds(channelID);
    if (!self)
        co_return;
    co_await loadFeeds(std::nullopt);
}

// Replaces the whole list and brings what depends on it into line: feeds kept for searches no
// longer listed are dropped, and a selected search that is gone gives way to the front page.
void AppState::setSavedSearches(std::vector<SavedSearch> searches)
{
    if (searches == m_savedSearches)
        return;
    // The new list must be in place first, because the look-ups below decide by it what is still
    // listed.
    m_savedSearches = std::move(searches);
    std::erase_if(m_savedSearchFeeds, [this](const auto& entry) { return !listedSavedSearch(entry.first); });
    if (const auto* selected = m_selection.as<SidebarSelection::SavedSearch>(); selected && !listedSavedSearch(selected->id))
        setSelection(SidebarSelection::frontPage());
    post(NotificationName::savedSearchesChanged);
}

QCoro::Task<void> AppState::createSavedSearch(QString query, ArticleSearchFilters filters)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    SavedSearch created = co_await m_savedSearchAPI.createSavedSearch(std::move(query), std::move(filters));
    if (!self || m_navigationEpoch != epoch)
        co_return;
    ++m_savedSearchRevision;
    // A list loaded during the request may already contain the new search. Overwriting that entry
    // keeps it from appearing twice.
    if (SavedSearch* listed = listedSavedSearch(created.id))
        *listed = created;
    else
        m_savedSearches.push_back(created);
    post(NotificationName::savedSearchesChanged);
    closeArticle();
    setSelection(SidebarSelection::savedSearch(created.id, std::nullopt));
}

QCoro::Task<void> AppState::updateSavedSearch(qint64 id, QString query)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    SavedSearch updated = co_await m_savedSearchAPI.updateSavedSearch(id, std::move(query));
    if (!self || m_navigationEpoch != epoch)
        co_return;
    ++m_savedSearchRevision;
    // The search may have left the list during the request, so it is looked up only now, and
    // nothing more is done if it is missing.
    SavedSearch* listed = listedSavedSearch(id);
    if (!listed)
        co_return;
    // Compared before the entry is overwritten, since afterwards both queries would be the same.
    const bool queryChanged = updated.query != listed->query;
    *listed = updated;
    post(NotificationName::savedSearchesChanged);
    const auto* selected = m_selection.as<SidebarSelection::SavedSearch>();
    if (!queryChanged || !selected || selected->id != id)
        co_return;
    // Its matches are different now: the list and the feeds with matches are read again.
    m_savedSearchFeeds.erase(id);
    // Without a chosen feed the selection stays equal, so the list has to be reloaded explicitly.
    // With one, the selection goes back to the whole search, as that feed may have no matches for
    // the new query.
    if (!selected->feedID) {
        closeArticle();
        co_await loadItems();
    } else {
        setSelection(SidebarSelection::savedSearch(id, std::nullopt));
    }
    if (!self)
        co_return;
    co_await loadSavedSearchFeeds(id);
}

QCoro::Task<void> AppState::deleteSavedSearch(qint64 id)
{
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    co_await m_savedSearchAPI.deleteSavedSearch(id);
    if (!self || m_navigationEpoch != epoch)
        co_return;
    ++m_savedSearchRevision;
    // The shorter list is built apart from m_savedSearches. Erasing in place would make
    // setSavedSearches see two equal lists and return before it cleans up the feeds and the
    // selection.
    std::vector<SavedSearch> remaining;
    std::copy_if(m_savedSearches.begin(), m_savedSearches.end(), std::back_inserter(remaining),
        [id](const SavedSearch& search) { return search.id != id; });
    setSavedSearches(std::move(remaining));
}

// Unlike the reorder of channels, this keeps no previous order: a refusal is undone by loading the
// list again, and a success needs no reload.
QCoro::Task<void> AppState::reorderSavedSearches(std::vector<qint64> ids)
{
    if (m_isSavingSavedSearchOrder || !isNewPermutation(ids, recordIDs(m_savedSearches)))
        co_return;
    QPointer<AppState> self(this);
    const quint64 epoch = m_navigationEpoch;
    m_isSavingSavedSearchOrder = true;
    ++m_savedSearchRevision;
    m_savedSearches = NavigationOrder::applying(ids, m_savedSearches);
    post(NotificationName::savedSearchesChanged);

    const std::optional<std::exception_ptr> failure = co_await failureOf(m_savedSearchAPI.reorderSavedSearches(ids));
    if (!self || m_navigationEpoch != epoch)
        co_return;
    m_isSavingSavedSearchOrder = false;
    if (!failure)
        co_return;
    // The service's order comes back with the list.
    co_await loadSavedSearches();
    std::rethrow_exception(*failure);
}

// The fixed names stand in while the selected id is not found in the local lists, for example
// before they are loaded.
QString AppState::listTitle() const
{
    if (const auto* selected = m_selection.as<SidebarSelection::Channel>()) {
        const std::optional<Channel> found = channel(selected->id);
        return found ? found->name : QStringLiteral("Channel");
    }
    if (const auto* selected = m_selection.as<SidebarSelection::Feed>()) {
        const std::optional<Feed> found = feed(selected->feedID);
        return found ? found->title : QStringLiteral("Feed");
    }
    if (const auto* selected = m_selection.as<SidebarSelection::SavedSearch>()) {
        const SavedSearch* found = listedSavedSearch(selected->id);
        return found ? found->query : QStringLiteral("Saved search");
    }
    if (isFrontPage(m_selection))
        return QStringLiteral("Your front page");
    if (m_selection.as<SidebarSelection::Latest>())
        return QStringLiteral("Latest posts");
    if (m_selection.as<SidebarSelection::Highlights>())
        return QStringLiteral("Highlights");
    // Whatever is left gets this title, so a new kind of selection needs its own branch above.
    return QStringLiteral("Bookmarks");
}
