#pragma once

#include "Networking/ArticleSearchFilters.h"
#include "Networking/ArticleSearchResult.h"
#include "Networking/Bookmark.h"
#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Support/CancellationToken.h"
#include "Support/PickedItems.h"
#include "Support/TitleIndex.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ArticleSearchAPI;

// What one showing of the search sheet holds: the query and its five filters, the person's
// channels and feeds for matching while typing, the front page shown while nothing is typed and
// the pages of results of the query. Each kind of request (search, front page, channels, feeds)
// has one slot: a new request cancels the one before it, and a cancelled request changes
// nothing when it returns. Typing waits for a pause before it asks; paging does not. Every
// change is told through `onChange`. Lives on the GUI thread.
class ArticleSearchState : public QObject {
    Q_OBJECT
public:
    // The pause before a typed query is sent; throws CancelledError when cancelled meanwhile.
    using Pause = std::function<QCoro::Task<void>(CancellationToken)>;
    static constexpr int queryLimit = 200;
    static constexpr qint64 frontPageLimit = 48;

    // `pause` absent: 200 ms.
    explicit ArticleSearchState(ArticleSearchAPI& api, Pause pause = {}, QObject* parent = nullptr);
    ~ArticleSearchState() override;

    // Called after every change the sheet shows; it reads the state itself.
    std::function<void()> onChange;

    // Seeds the state with what the application already holds, then loads the channels and
    // every feed; without a front page, the front page too.
    void start(const std::optional<std::vector<FeedItem>>& frontPage, const QSet<qint64>& readIDs,
        const std::vector<Channel>& channels);
    // The latest text and filters; nothing happens when neither changed in effect.
    void update(const QString& query, const ArticleSearchFilters& filters);
    // The next page of results, when there is one and nothing is on its way or failed.
    void loadMore();
    // Repeats the request that failed.
    void retry();
    // Cancels every request. Those cut short are kept in mind for resume().
    void stop();
    // Starts again the requests that stop() cut short, so a sheet shown again after being
    // hidden goes on where it was.
    void resume();
    QCoro::Task<Bookmark> bookmark(QString slug);

    const QString& query() const { return m_query; }
    const ArticleSearchFilters& filters() const { return m_filters; }
    const std::vector<Channel>& channels() const { return *m_channels; }
    const std::vector<Feed>& feeds() const { return *m_feeds; }
    // Counts the arrivals of new channel and feed lists, so that what is made from them is
    // remade only when they change.
    int listsRevision() const { return m_listsRevision; }
    // The channels and the feeds the query matches, as TitleIndex orders them.
    PickedItems<Channel> matchingChannels();
    PickedItems<Feed> matchingFeeds();
    bool isLoading() const;
    const std::vector<ArticleSearchResult>& results() const;
    const std::optional<QString>& errorMessage() const;

    // The first 200 characters of `text` as people count them: no character is split.
    static QString capped(const QString& text);
    // The query as it is searched: capped, then trimmed.
    static QString effectiveQuery(const QString& text);

private:
    // One kind of request: its cancellation, whether it is on its way, and whether stop()
    // cut it short.
    struct Slot {
        CancellationToken token;
        bool running = false;
        bool interrupted = false;

        CancellationToken renew();
        void cancel();
    };

    void changed();
    void setChannels(std::vector<Channel> channels);
    void setFeeds(std::vector<Feed> feeds);
    void loadFrontPage();
    void loadChannels();
    void loadFeeds(std::optional<qint64> channelID);
    void search(bool append, bool debounce);
    QCoro::Task<void> runFrontPage(CancellationToken token);
    // Awaits a list of channels or feeds and applies it, unless cancelled meanwhile.
    template <class T, class Apply>
    QCoro::Task<void> receiveList(QCoro::Task<T> request, Slot ArticleSearchState::*slot, CancellationToken token,
        Apply apply);
    QCoro::Task<void> runSearch(QString query, ArticleSearchFilters filters, qint64 page, bool append, bool debounce,
        CancellationToken token);

    ArticleSearchAPI& m_api;
    Pause m_pause;
    Slot m_task;
    Slot m_frontTask;
    Slot m_channelsTask;
    Slot m_feedsTask;
    bool m_searchAppends = false;
    std::vector<ArticleSearchResult> m_searchItems;
    std::vector<ArticleSearchResult> m_frontItems;
    bool m_frontLoaded = false;
    std::optional<QString> m_frontError;
    std::optional<QString> m_searchError;
    bool m_searching = false;
    qint64 m_page = 0;
    bool m_more = false;
    QString m_query;
    ArticleSearchFilters m_filters;
    // Shared with the matches handed out, which outlive a list replaced meanwhile.
    std::shared_ptr<const std::vector<Channel>> m_channels = std::make_shared<const std::vector<Channel>>();
    std::shared_ptr<const std::vector<Feed>> m_feeds = std::make_shared<const std::vector<Feed>>();
    TitleIndex m_channelIndex;
    TitleIndex m_feedIndex;
    int m_listsRevision = 0;
};
