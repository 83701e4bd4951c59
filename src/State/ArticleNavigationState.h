#pragma once

#include "Networking/FeedItem.h"
#include "Networking/FeedItemsPage.h"
#include "Networking/SidebarSelection.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class APIClient;

// The list of articles beside an open article: it starts from the opened article, loads the
// page around it, pages to newer and older articles at the ends, and can be narrowed to one
// feed. Every change is announced with "QuenlarkArticleNavigationChanged" (this object).
// Lives on the GUI thread.
class ArticleNavigationState : public QObject {
    Q_OBJECT
public:
    enum class Direction { around, newer, older };
    static std::optional<Direction> directionFromRaw(const QString& raw);
    static QString rawValue(Direction direction);

    // Reads one page: channel id, feed id, the article to centre on, the cursor to continue
    // from, the direction text.
    using Fetch = std::function<QCoro::Task<FeedItemsPage>(std::optional<qint64> channelID,
        std::optional<qint64> feedID, std::optional<qint64> aroundID, std::optional<QString> cursor,
        std::optional<QString> direction)>;

    // Without a fetch the pages come from the shared client.
    explicit ArticleNavigationState(Fetch fetch = {}, QObject* parent = nullptr);

    // Pages of the service's article list through `client`, 25 articles at a time.
    static Fetch serviceFetch(APIClient& client);

    quint64 generation() const { return m_generation; }
    bool isActive() const { return m_isActive; }
    // The list is the front page as it was shown, fixed: never loaded or paged.
    bool isFrontPage() const { return m_isFrontPage; }
    std::optional<qint64> channelID() const { return m_channelID; }
    std::optional<qint64> feedID() const { return m_feedID; }
    // Newest first.
    const std::vector<FeedItem>& items() const { return m_items; }
    const QSet<qint64>& readIDs() const { return m_readIDs; }
    bool hasOlder() const { return m_hasOlder; }
    bool hasNewer() const { return m_hasNewer; }
    // The direction being loaded.
    std::optional<Direction> loading() const { return m_loading; }
    // The last failed load, kept until the next load starts so that it can be retried.
    const std::optional<QString>& error() const { return m_error; }
    std::optional<Direction> failedDirection() const { return m_failedDirection; }
    std::optional<qint64> anchorID() const { return m_anchorID; }

    // Starts navigation from `current` within the list shown for `selection`; nothing while
    // navigation runs.
    void begin(const SidebarSelection& selection, const FeedItem& current, const std::vector<FeedItem>& seed,
        const QSet<qint64>& readIDs);
    // Loads around the anchor, or the next page at one end. Never throws; a failure is kept in
    // `error`.
    QCoro::Task<void> load(Direction direction);
    // Narrows the list to one feed (or widens it with none) and reloads around `current`.
    void filter(std::optional<qint64> feedID, const FeedItem& current);
    // The article `offset` places from `id`, paging once when it lies beyond an end.
    QCoro::Task<std::optional<FeedItem>> adjacent(qint64 id, int offset);
    bool canNavigate(std::optional<qint64> id, int offset) const;
    // Stops navigation and clears the list; announces nothing.
    void end();

private:
    std::optional<size_t> indexOf(qint64 id) const;
    // The item `offset` places from `id` when both lie in the list.
    std::optional<FeedItem> itemAt(qint64 id, int offset) const;
    // The load around the anchor, on the next turn of the event loop, after this turn's
    // announcement.
    void loadAroundLater();
    void apply(Direction direction, const FeedItemsPage& page);
    void announce();

    Fetch m_fetch;
    quint64 m_generation = 0;
    bool m_isActive = false;
    bool m_isFrontPage = false;
    std::optional<qint64> m_channelID;
    std::optional<qint64> m_feedID;
    std::vector<FeedItem> m_items;
    QSet<qint64> m_readIDs;
    bool m_hasOlder = false;
    bool m_hasNewer = false;
    std::optional<Direction> m_loading;
    std::optional<QString> m_error;
    std::optional<Direction> m_failedDirection;
    std::optional<qint64> m_anchorID;
};
