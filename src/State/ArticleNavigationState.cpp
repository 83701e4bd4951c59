/*
 * Keeps the article list around an opened article and extends it page by page. Unless the list is
 * a fixed front page, begin() and filter() announce a one-item list and queue an around load;
 * load() awaits m_fetch and apply() merges the page into m_items. m_loading admits one request at
 * a time. filter() and end() raise m_generation, so an answer meant for an earlier list is
 * dropped. Articles are addressed by id, since positions shift when newer ones are put in front.
 */
#include "State/ArticleNavigationState.h"

#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "Support/ErrorDescription.h"
#include "Support/NotificationNames.h"
#include "Support/RecordIDs.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {

std::optional<QString> optionalDecimal(std::optional<qint64> value)
{
    return value ? std::optional<QString>(QString::number(*value)) : std::nullopt;
}

bool holdsArticle(const std::vector<FeedItem>& items, qint64 id)
{
    return std::any_of(items.begin(), items.end(), [id](const FeedItem& item) { return item.id == id; });
}

// The items of `page` that `items` does not hold yet, in page order.
std::vector<FeedItem> unlistedArticles(const std::vector<FeedItem>& items, const FeedItemsPage& page)
{
    const QSet<qint64> listed = recordIDSet(items);
    std::vector<FeedItem> fresh;
    std::copy_if(page.items.begin(), page.items.end(), std::back_inserter(fresh),
        [&listed](const FeedItem& item) { return !listed.contains(item.id); });
    return fresh;
}

} // namespace

// Compares with rawValue(), so each spelling lives in one place. The match is exact: "newer" gives
// Direction::newer, "Newer" gives nothing. A new direction must be added to this loop as well as
// to the switch in rawValue().
std::optional<ArticleNavigationState::Direction> ArticleNavigationState::directionFromRaw(const QString& raw)
{
    for (Direction direction : { Direction::around, Direction::newer, Direction::older }) {
        if (rawValue(direction) == raw)
            return direction;
    }
    return std::nullopt;
}

QString ArticleNavigationState::rawValue(Direction direction)
{
    switch (direction) {
    case Direction::around:
        return QStringLiteral("around");
    case Direction::newer:
        return QStringLiteral("newer");
    case Direction::older:
        return QStringLiteral("older");
    }
    Q_UNREACHABLE();
}

ArticleNavigationState::ArticleNavigationState(Fetch fetch, QObject* parent)
    : QObject(parent)
    , m_fetch(fetch ? std::move(fetch) : serviceFetch(APIClient::shared()))
{
}

ArticleNavigationState::Fetch ArticleNavigationState::serviceFetch(APIClient& client)
{
    // The function holds only a pointer to the client, so the client must outlive it.
    return [api = &client](std::optional<qint64> channelID, std::optional<qint64> feedID, std::optional<qint64> aroundID,
               std::optional<QString> cursor, std::optional<QString> direction) -> QCoro::Task<FeedItemsPage> {
        const APIQuery query {
            { QStringLiteral("channel_id"), optionalDecimal(channelID) },
            { QStringLiteral("feed_id"), optionalDecimal(feedID) },
            { QStringLiteral("cursor"), std::move(cursor) },
            { QStringLiteral("around_id"), optionalDecimal(aroundID) },
            { QStringLiteral("direction"), std::move(direction) },
            { QStringLiteral("limit"), QStringLiteral("25") },
            { QStringLiteral("include_total"), QStringLiteral("false") },
        };
        co_return co_await api->send<FeedItemsPage>("GET", QStringLiteral("/feed-items"), query);
    };
}

void ArticleNavigationState::begin(const SidebarSelection& selection, const FeedItem& current,
    const std::vector<FeedItem>& seed, const QSet<qint64>& readIDs)
{
    if (m_isActive)
        return;
    m_isActive = true;
    m_channelID = std::nullopt;
    m_feedID = std::nullopt;
    m_isFrontPage = false;
    if (const auto* channel = selection.as<SidebarSelection::Channel>()) {
        m_channelID = channel->id;
    } else if (const auto* feed = selection.as<SidebarSelection::Feed>()) {
        m_channelID = feed->channelID;
        m_feedID = feed->feedID;
    } else if (selection.as<SidebarSelection::Highlights>()) {
        m_feedID = current.feedID;
    } else if (selection.as<SidebarSelection::FrontPage>()) {
        // The seed serves as the fixed list only if it holds the opened article. Otherwise the
        // list starts from `current` alone and is loaded around it with neither channel nor feed
        // set.
        m_isFrontPage = holdsArticle(seed, current.id);
    }
    m_readIDs = readIDs;
    m_anchorID = current.id;
    if (m_isFrontPage) {
        m_items = seed;
    } else {
        m_items = { current };
        loadAroundLater();
    }
    announce();
}

QCoro::Task<void> ArticleNavigationState::load(Direction direction)
{
    if (!m_isActive || m_isFrontPage || m_loading)
        co_return;
    if ((direction == Direction::newer && !m_hasNewer) || (direction == Direction::older && !m_hasOlder))
        co_return;
    const quint64 generation = m_generation;
    std::optional<qint64> aroundID;
    std::optional<QString> cursor;
    std::optional<QString> directionText;
    if (direction == Direction::around) {
        aroundID = m_anchorID;
    } else {
        if (m_items.empty())
            co_return;
        // The list runs newest first, so newer pages continue from the front item's cursor and
        // older ones from the back. The cursor is copied out before the wait, during which m_items
        // may change.
        const FeedItem& edge = direction == Direction::newer ? m_items.front() : m_items.back();
        if (!edge.cursor)
            co_return;
        cursor = edge.cursor;
        directionText = rawValue(direction);
    }
    m_loading = direction;
    m_error = std::nullopt;
    m_failedDirection = std::nullopt;
    announce();

    QPointer<ArticleNavigationState> self(this);
    std::optional<FeedItemsPage> page;
    std::optional<QString> failure;
    try {
        page = co_await m_fetch(m_channelID, m_feedID, aroundID, cursor, directionText);
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    // `self` is tested first, because members can't be read once the object is gone. On a changed
    // generation m_loading is left alone, as it may already belong to a newer load.
    if (!self || m_generation != generation || !m_isActive)
        co_return;
    if (page) {
        apply(direction, *page);
    } else {
        m_error = failure;
        m_failedDirection = direction;
    }
    m_loading = std::nullopt;
    announce();
}

void ArticleNavigationState::apply(Direction direction, const FeedItemsPage& page)
{
    switch (direction) {
    case Direction::newer: {
        const std::vector<FeedItem> fresh = unlistedArticles(m_items, page);
        m_items.insert(m_items.begin(), fresh.begin(), fresh.end());
        // A page of nothing but known articles ends the paging even if hasMore is set: the front
        // item, and so its cursor, would be unchanged and the same page would be asked for again.
        m_hasNewer = page.hasMore && !fresh.empty();
        break;
    }
    case Direction::older: {
        const std::vector<FeedItem> fresh = unlistedArticles(m_items, page);
        m_items.insert(m_items.end(), fresh.begin(), fresh.end());
        m_hasOlder = page.hasMore && !fresh.empty();
        break;
    }
    case Direction::around: {
        std::optional<FeedItem> anchor;
        if (m_anchorID) {
            if (const auto index = indexOf(*m_anchorID))
                anchor = m_items[*index];
        }
        m_items = page.items;
        // The opened article stays in the list even when the service's page misses it.
        if (anchor && !holdsArticle(m_items, anchor->id))
            m_items.insert(m_items.begin(), *anchor);
        // Around the anchor, hasMore speaks for the older end and hasNewer for the other. In the
        // two cases above, hasMore speaks for the direction that was asked for.
        m_hasOlder = page.hasMore;
        m_hasNewer = page.hasNewer;
        break;
    }
    }
    for (qint64 id : page.readItemIDs)
        m_readIDs.insert(id);
}

void ArticleNavigationState::filter(std::optional<qint64> feedID, const FeedItem& current)
{
    if (!m_isActive || m_isFrontPage || feedID == m_feedID)
        return;
    // Disowns a load still waiting; clearing m_loading below then lets the new around load start
    // without waiting for the old answer. m_channelID stays, so a later call with no feed widens
    // back to the channel.
    ++m_generation;
    m_feedID = feedID;
    m_anchorID = current.id;
    m_items = { current };
    m_loading = std::nullopt;
    m_error = std::nullopt;
    m_failedDirection = std::nullopt;
    m_hasOlder = false;
    m_hasNewer = false;
    announce();
    loadAroundLater();
}

QCoro::Task<std::optional<FeedItem>> ArticleNavigationState::adjacent(qint64 id, int offset)
{
    if (!indexOf(id))
        co_return std::nullopt;
    if (std::optional<FeedItem> item = itemAt(id, offset))
        co_return item;
    QPointer<ArticleNavigationState> self(this);
    co_await load(offset < 0 ? Direction::newer : Direction::older);
    if (!self)
        co_return std::nullopt;
    // The position is looked up afresh because a newer page moves it: with `id` at 0 and offset
    // -1, 25 new articles put `id` at 25 and the answer at 24. If that one load fails or brings
    // too few, the result is empty.
    co_return itemAt(id, offset);
}

bool ArticleNavigationState::canNavigate(std::optional<qint64> id, int offset) const
{
    if (!id || !indexOf(*id))
        return false;
    if (itemAt(*id, offset))
        return true;
    // Beyond the end this only says that another page may exist, so adjacent() can still come back
    // empty after a true answer.
    return offset < 0 ? m_hasNewer : m_hasOlder;
}

void ArticleNavigationState::end()
{
    ++m_generation;
    m_isActive = false;
    m_items.clear();
    m_readIDs.clear();
    m_loading = std::nullopt;
    m_error = std::nullopt;
    m_failedDirection = std::nullopt;
    m_anchorID = std::nullopt;
    m_hasOlder = false;
    m_hasNewer = false;
}

std::optional<size_t> ArticleNavigationState::indexOf(qint64 id) const
{
    return recordIndex(m_items, id);
}

std::optional<FeedItem> ArticleNavigationState::itemAt(qint64 id, int offset) const
{
    const auto index = indexOf(id);
    if (!index)
        return std::nullopt;
    // Signed arithmetic, since an unsigned index of 0 plus -1 would wrap to a huge number; here it
    // gives -1 and is refused.
    const qint64 target = qint64(*index) + offset;
    if (target < 0 || target >= qint64(m_items.size()))
        return std::nullopt;
    return m_items[size_t(target)];
}

void ArticleNavigationState::loadAroundLater()
{
    // Passing `this` as context drops the call if the object is destroyed first, and load()
    // returns at once if end() ran meanwhile. The task is not kept: a QCoro task starts when
    // called and runs on without being awaited.
    QTimer::singleShot(0, this, [this] { load(Direction::around); });
}

void ArticleNavigationState::announce()
{
    NotificationCenter::shared().post(NotificationName::articleNavigationChanged, this);
}
