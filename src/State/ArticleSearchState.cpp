/*
 * Runs the requests behind a search sheet and holds what they bring. update() turns text and
 * filters into a fresh first page, loadMore() appends the next, and an empty query shows the front
 * page instead. Each request renews its Slot and takes a copy of the token; after every wait it
 * checks that token and a QPointer before touching the state. Only then may it clear `running`,
 * which by now could belong to a successor. stop() marks the slots it cuts short, and resume()
 * starts those again.
 */
#include "State/ArticleSearchState.h"

#include "Networking/ArticleSearchAPI.h"
#include "Support/AppError.h"
#include "Support/DetachedTask.h"
#include "Support/ErrorDescription.h"
#include "Support/HTMLText.h"
#include "Support/TaskOutcome.h"

#include <QPointer>
#include <QTextBoundaryFinder>
#include <chrono>

namespace {

const QString frontPageFailure = QStringLiteral("Couldn’t load your front page. Please try again.");

std::vector<ArticleSearchResult> frontResults(const std::vector<FeedItem>& items, const QSet<qint64>& readIDs)
{
    std::vector<ArticleSearchResult> results;
    results.reserve(items.size());
    for (const FeedItem& item : items) {
        ArticleSearchResult result;
        result.article = item;
        // The content is used only when the description is absent; a description that is present
        // but empty still wins.
        result.snippet = HTMLText::plainText(item.description.value_or(item.content.value_or(QString())));
        result.isRead = readIDs.contains(item.id);
        result.isPrivate = item.isPrivate;
        results.push_back(std::move(result));
    }
    return results;
}

// Unavailable feeds are left out, and a feed listed twice is kept once.
std::vector<Feed> offeredFeeds(std::vector<Feed> feeds)
{
    std::vector<Feed> kept;
    QSet<qint64> seen;
    for (Feed& feed : feeds) {
        // An unavailable feed is skipped before its id is noted, so a later available entry with
        // the same id is still kept. The first available entry decides the place in the list.
        if (feed.isUnavailable || seen.contains(feed.id))
            continue;
        seen.insert(feed.id);
        kept.push_back(std::move(feed));
    }
    return kept;
}

} // namespace

CancellationToken ArticleSearchState::Slot::renew()
{
    token.cancel();
    token = CancellationToken();
    running = true;
    // A fresh request supersedes one cut short by stop(), so resume() must not start it a second
    // time.
    interrupted = false;
    return token;
}

void ArticleSearchState::Slot::cancel()
{
    token.cancel();
    running = false;
}

ArticleSearchState::ArticleSearchState(ArticleSearchAPI& api, Pause pause, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_pause(pause ? std::move(pause) : Pause([](CancellationToken token) {
        return token.sleep(std::chrono::milliseconds(200));
    }))
{
}

ArticleSearchState::~ArticleSearchState() = default;

QString ArticleSearchState::capped(const QString& text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = text.size();
    // Steps over at most 200 grapheme boundaries. For "abc" three steps reach 3 and the fourth
    // returns -1, so the position is negative and `end` keeps the full length. For longer text the
    // position after the 200th step is the cut, in UTF-16 units.
    for (int count = 0; count < queryLimit; ++count) {
        if (graphemes.toNextBoundary() < 0)
            break;
    }
    if (graphemes.position() >= 0)
        end = graphemes.position();
    return text.left(end);
}

QString ArticleSearchState::effectiveQuery(const QString& text)
{
    // Capping comes first, so leading spaces use up part of the 200 characters.
    return capped(text).trimmed();
}

bool ArticleSearchState::isLoading() const
{
    if (!m_query.isEmpty())
        return m_searching;
    return !m_frontLoaded && !m_frontError;
}

const std::vector<ArticleSearchResult>& ArticleSearchState::results() const
{
    return m_query.isEmpty() ? m_frontItems : m_searchItems;
}

const std::optional<QString>& ArticleSearchState::errorMessage() const
{
    return m_query.isEmpty() ? m_frontError : m_searchError;
}

void ArticleSearchState::changed()
{
    if (onChange)
        onChange();
}

void ArticleSearchState::setChannels(std::vector<Channel> channels)
{
    // A new list is allocated rather than the old one changed, because PickedItems handed out
    // earlier may still share it. List and index are replaced together, since matchingChannels()
    // pairs the two.
    m_channels = std::make_shared<const std::vector<Channel>>(std::move(channels));
    m_channelIndex = TitleIndex::of(*m_channels, [](const Channel& channel) { return channel.name; },
        [](const Channel& channel) { return channel.id; });
    ++m_listsRevision;
}

// The feeds kept are all available (offeredFeeds), so the index holds only feeds to offer.
void ArticleSearchState::setFeeds(std::vector<Feed> feeds)
{
    m_feeds = std::make_shared<const std::vector<Feed>>(std::move(feeds));
    m_feedIndex = TitleIndex::of(*m_feeds, [](const Feed& feed) { return feed.title; }, [](const Feed& feed) { return feed.id; });
    ++m_listsRevision;
}

PickedItems<Channel> ArticleSearchState::matchingChannels()
{
    return { m_channels, m_channelIndex.matching(m_query) };
}

PickedItems<Feed> ArticleSearchState::matchingFeeds()
{
    return { m_feeds, m_feedIndex.matching(m_query) };
}

void ArticleSearchState::start(const std::optional<std::vector<FeedItem>>& frontPage, const QSet<qint64>& readIDs,
    const std::vector<Channel>& channels)
{
    setChannels(channels);
    if (frontPage) {
        m_frontItems = frontResults(*frontPage, readIDs);
        m_frontLoaded = true;
        changed();
    } else {
        loadFrontPage();
    }
    loadChannels();
    loadFeeds(std::nullopt);
}

void ArticleSearchState::update(const QString& query, const ArticleSearchFilters& filters)
{
    const QString effective = effectiveQuery(query);
    if (effective == m_query && filters == m_filters)
        return;
    // Compared before m_filters is overwritten below, as the old channel is needed to tell whether
    // the feeds must be loaded again.
    if (filters.channelID != m_filters.channelID)
        loadFeeds(filters.channelID);
    m_query = effective;
    m_filters = filters;
    m_task.cancel();
    // The cancelled search was for the old query, so resume() must not bring it back.
    m_task.interrupted = false;
    m_searchItems.clear();
    m_searchError.reset();
    m_searching = false;
    m_page = 0;
    m_more = false;
    if (!m_query.isEmpty())
        search(false, true);
    else
        changed();
}

void ArticleSearchState::loadMore()
{
    if (!m_query.isEmpty() && m_more && !m_searching && !m_searchError)
        search(true, false);
}

void ArticleSearchState::retry()
{
    // m_page is 0 until a first answer arrives and is unchanged by a failure. If pages 1 and 2
    // came and 3 failed, it is 2, so the retry appends page 3; if page 1 failed, it starts over.
    if (!m_query.isEmpty())
        search(m_page > 0, false);
    else
        loadFrontPage();
}

void ArticleSearchState::stop()
{
    for (Slot* slot : { &m_task, &m_frontTask, &m_channelsTask, &m_feedsTask }) {
        // Noted before cancel(), which clears `running`. A second stop() finds nothing running and
        // leaves the earlier mark in place, so resume() still works.
        if (slot->running)
            slot->interrupted = true;
        slot->cancel();
    }
}

void ArticleSearchState::resume()
{
    // The mark is taken and cleared in one step. m_searchAppends repeats the kind of search that
    // was cut short, so an interrupted next page does not discard the results already listed.
    if (std::exchange(m_task.interrupted, false) && !m_query.isEmpty())
        search(m_searchAppends, false);
    if (std::exchange(m_frontTask.interrupted, false))
        loadFrontPage();
    if (std::exchange(m_channelsTask.interrupted, false))
        loadChannels();
    if (std::exchange(m_feedsTask.interrupted, false))
        loadFeeds(m_filters.channelID);
}

QCoro::Task<Bookmark> ArticleSearchState::bookmark(QString slug)
{
    // Uses no slot, so stop() does not cancel it, and a failure goes to the caller instead of
    // errorMessage().
    return m_api.bookmark(std::move(slug));
}

void ArticleSearchState::loadFrontPage()
{
    const CancellationToken token = m_frontTask.renew();
    m_frontError.reset();
    changed();
    detach(runFrontPage(token));
}

QCoro::Task<void> ArticleSearchState::runFrontPage(CancellationToken token)
{
    QPointer<ArticleSearchState> self(this);
    ArticleSearchAPI& api = m_api;
    try {
        const FeedItemsPage page = co_await api.frontPage(frontPageLimit, std::nullopt);
        if (token.isCancelled() || !self)
            co_return;
        const QSet<qint64> readIDs(page.readItemIDs.begin(), page.readItemIDs.end());
        self->m_frontTask.running = false;
        self->m_frontItems = frontResults(page.items, readIDs);
        self->m_frontLoaded = true;
        self->changed();
    } catch (const std::exception&) {
        if (token.isCancelled() || !self)
            co_return;
        self->m_frontTask.running = false;
        self->m_frontError = frontPageFailure;
        self->changed();
    }
}

// `slot` is a member pointer, resolved through `self` only after the wait, when the object is
// known to exist. For the same reason `apply` is handed the state instead of capturing it. A
// failure ends without calling changed().
template <class T, class Apply>
QCoro::Task<void> ArticleSearchState::receiveList(QCoro::Task<T> request, Slot ArticleSearchState::*slot,
    CancellationToken token, Apply apply)
{
    QPointer<ArticleSearchState> self(this);
    // A failure leaves the list as it is.
    std::optional<T> value = co_await valueOrNone(std::move(request));
    if (token.isCancelled() || !self)
        co_return;
    (self.data()->*slot).running = false;
    if (!value)
        co_return;
    apply(*self, std::move(*value));
    self->changed();
}

void ArticleSearchState::loadChannels()
{
    const CancellationToken token = m_channelsTask.renew();
    detach(receiveList(m_api.channels(), &ArticleSearchState::m_channelsTask, token,
        [](ArticleSearchState& state, std::vector<Channel> channels) { state.setChannels(std::move(channels)); }));
}

void ArticleSearchState::loadFeeds(std::optional<qint64> channelID)
{
    const CancellationToken token = m_feedsTask.renew();
    // Feeds of the former channel must not be offered while the new ones load. If the request
    // fails, the list stays empty.
    setFeeds({});
    detach(receiveList(m_api.feeds(channelID), &ArticleSearchState::m_feedsTask, token,
        [](ArticleSearchState& state, std::vector<Feed> feeds) { state.setFeeds(offeredFeeds(std::move(feeds))); }));
}

void ArticleSearchState::search(bool append, bool debounce)
{
    const CancellationToken token = m_task.renew();
    m_searchAppends = append;
    m_searching = true;
    m_searchError.reset();
    const qint64 page = append ? m_page + 1 : 1;
    changed();
    // Query and filters are passed by value, so a later update() can't alter a search that is
    // waiting.
    detach(runSearch(m_query, m_filters, page, append, debounce, token));
}

QCoro::Task<void> ArticleSearchState::runSearch(QString query, ArticleSearchFilters filters, qint64 page, bool append,
    bool debounce, CancellationToken token)
{
    QPointer<ArticleSearchState> self(this);
    ArticleSearchAPI& api = m_api;
    const Pause pause = m_pause;
    // Stands outside the try block, so the exception of a cancelled pause is not shown as a search
    // error. `pause` is a local copy because the object may be destroyed during the wait.
    if (debounce)
        co_await pause(token);
    if (token.isCancelled() || !self)
        co_return;
    try {
        const ArticleSearchPage answer = co_await api.searchArticles(query, page, filters);
        if (token.isCancelled() || !self)
            co_return;
        QSet<QString> keys;
        if (append) {
            for (const ArticleSearchResult& item : self->m_searchItems)
                keys.insert(item.key());
        } else {
            self->m_searchItems.clear();
        }
        bool added = false;
        for (const ArticleSearchResult& item : answer.items) {
            const QString key = item.key();
            // Drops results already listed as well as repeats within the answer: with A and B
            // listed, an appended page of B, C, C adds one C.
            if (keys.contains(key))
                continue;
            keys.insert(key);
            self->m_searchItems.push_back(item);
            added = true;
        }
        self->m_task.running = false;
        self->m_page = answer.page;
        // A service that repeats itself would be asked for ever: a page that brings nothing
        // new, or that is not the page asked for or a later one, ends the paging.
        self->m_more = answer.hasMore && added && answer.page >= page;
        self->m_searching = false;
        self->changed();
    } catch (const std::exception& error) {
        if (token.isCancelled() || !self)
            co_return;
        self->m_task.running = false;
        self->m_searching = false;
        // The results, m_page and m_more stay as they were. The error makes loadMore() refuse
        // until retry() or a changed query clears it.
        self->m_searchError = errorDescription(error);
        self->changed();
    }
}
