#pragma once

#include "Networking/Bookmark.h"
#include "Networking/Feed.h"
#include "Networking/Highlight.h"
#include "UI/MainWindow/FeedFilterRow.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AntialiasedLabel;
class AppState;
class FeedFilterRowModel;
class ImageLoader;
class NavigationTableView;
class QMenu;
class QMimeData;
class SidebarCellDelegate;
class SidebarCellView;

// The narrow pane beside the article list that narrows the selection: a channel to one of
// its feeds, the home lists to one feed, a saved search to a feed with matches, the bookmarks
// to one site, the highlights to one source. The first row stands for the whole. Choosing a
// row sets the state's selection (a click when the mouse button goes up); the pane never
// loads articles. Feeds of an owned channel are reordered by dragging, and a feed's context
// menu opens its newsletter settings, copies its address, moves it or removes it.
class FeedFilterViewController : public QWidget {
    Q_OBJECT
public:
    // Where the collection sources come from. Absent members use the shared API client and
    // the authentication store.
    struct Sources {
        std::function<QCoro::Task<std::vector<HighlightFeed>>()> highlightFeeds;
        std::function<QCoro::Task<std::vector<BookmarkSite>>()> bookmarkSites;
        std::function<bool()> isSignedIn;
    };
    // A reorder the pane would save: the feed ids in their new order, and their channel.
    using ProposedOrder = std::pair<std::vector<qint64>, qint64>;
    // Taller rows than the sidebar's.
    static constexpr int rowHeight = 32;

    // `state` absent: the application's state; `images` absent: the shared image loader.
    explicit FeedFilterViewController(AppState* state = nullptr, Sources sources = {}, ImageLoader* images = nullptr,
        QWidget* parent = nullptr);

    NavigationTableView* table() const { return m_table; }
    AntialiasedLabel* errorLabel() const { return m_errorLabel; }
    const std::vector<FeedFilterRow>& rows() const;
    const std::vector<HighlightFeed>& highlightFeeds() const { return m_highlightFeeds; }
    const std::vector<BookmarkSite>& bookmarkSites() const { return m_bookmarkSites; }

    // Rebuilds the rows from the state and selects the row of its selection.
    void reload();
    // Loads the highlight sources and bookmark sites again; the newest load wins.
    void loadCollectionSources();

    // Drag and drop. `row` of a drop is where it would insert; `source` is where the drag
    // started, null for another program.
    QMimeData* pasteboardWriter(int row);
    std::optional<ProposedOrder> proposedOrder(const QMimeData& data, const QObject* source, int row) const;
    bool acceptDrop(const QMimeData& data, const QObject* source, int row);

    // The context menu, filled for the row under the last right click.
    QMenu* contextMenu() const { return m_menu; }
    void menuNeedsUpdate(QMenu& menu);
    const std::optional<Feed>& contextFeed() const { return m_contextFeed; }
    const std::optional<qint64>& contextChannelID() const { return m_contextChannelID; }

    void showNewsletterSettings();
    void copyFeedURL();
    void moveFeed(qint64 targetChannelID);
    void removeFeed();

private:
    std::vector<FeedFilterRow> rowsForSelection();
    void selectCurrentRow();
    void selectionDidChange();
    void applyUserSelection();
    bool isCollectionSelected() const;
    SidebarCellView* cellFor(SidebarCellDelegate& cells, int row);
    std::optional<QUrl> faviconFor(const FeedFilterRow& row) const;
    QCoro::Task<void> loadSources(quint64 generation);
    // Alerts and sheets go to the window the pane is in; none while it is in none.
    QWidget* hostWindow();

    static QCoro::Task<void> saveOrder(QPointer<FeedFilterViewController> pane, AppState* state,
        std::vector<qint64> ids, qint64 channelID);
    static QCoro::Task<void> move(AppState* state, QPointer<QWidget> window, Feed feed, qint64 from, qint64 to);
    static QCoro::Task<void> remove(AppState* state, QPointer<QWidget> window, Feed feed, qint64 channelID);

    AppState& m_state;
    Sources m_sources;
    NavigationTableView* m_table;
    FeedFilterRowModel* m_model;
    AntialiasedLabel* m_errorLabel;
    QMenu* m_menu;
    bool m_applyingSelection = false;
    std::vector<HighlightFeed> m_highlightFeeds;
    std::vector<BookmarkSite> m_bookmarkSites;
    std::optional<Feed> m_contextFeed;
    std::optional<qint64> m_contextChannelID;
    quint64 m_generation = 0;
};
