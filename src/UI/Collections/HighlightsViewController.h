#pragma once

#include "Networking/Highlight.h"
#include "UI/Collections/PagingGuard.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class AppState;
class ArticleHighlightsTableView;
class CollectionEmptyView;
class CollectionStatusBar;
class CollectionScrollArea;
class HighlightCollectionCard;
class LoadingSkeletonView;
class ProgressSpinner;
class QCheckBox;
class QLabel;
class QPushButton;

// The person's highlights in one of two presentations, fixed at creation. The article list
// shows the highlights of the article or bookmark open in a reader, numbered in the reader's
// document order, inside the popover beside the reader. The library shows every highlight,
// or those of one source, as a scrolling column of cards paged in from the service.
// Both follow the application state once shown: a change of what they show (their scope)
// starts over from the first page, and answers of a superseded load are dropped.
class HighlightsViewController : public QWidget {
    Q_OBJECT
public:
    // `state` absent: the application's state.
    explicit HighlightsViewController(bool articleOnly, AppState* state = nullptr, QWidget* parent = nullptr);
    ~HighlightsViewController() override;

    bool isArticleOnly() const { return m_articleOnly; }
    // Starts following the application state; showing the view does it too.
    void ensureLoaded();

    // The bookmark whose highlights the article list shows, set by the bookmark reader.
    const std::optional<QString>& bookmarkSlug() const { return m_bookmarkSlug; }
    void setBookmarkSlug(const std::optional<QString>& slug);

    const std::vector<Highlight>& highlights() const { return m_highlights; }
    const std::optional<QString>& scope() const { return m_scope; }
    qint64 nextCursor() const { return m_nextCursor; }
    bool isLoading() const { return m_loading; }

    // The reader's document order of highlight ids; the article list follows it.
    void setHighlightOrder(const std::vector<qint64>& ids);
    void selectHighlight(std::optional<qint64> id);
    void focusContent();
    // A line under the list, such as the reader's word that a passage is not found.
    void showMessage(const QString& message);

    // Recomputes the scope from the application state; a new scope reloads.
    void selectionChanged();
    // Starts over from the first page.
    void reload();
    // Asks for the next page while there is one.
    void loadMore();
    // Asks again for the page that failed.
    void retryLoad();

    // The article list shows what the reader beside it fetched: its highlights, or why they
    // did not come. `onNeedHighlights` asks the reader for them whenever the list starts over.
    void showArticleHighlights(std::vector<Highlight> highlights);
    void showArticleFailure(const QString& message);
    std::function<void()> onNeedHighlights;

    // The article list's parts.
    ArticleHighlightsTableView* table() const { return m_table; }
    QLabel* titleLabel() const { return m_title; }
    QCheckBox* annotationsSwitch() const { return m_annotations; }
    // The library's parts.
    CollectionScrollArea* scrollArea() const { return m_scroll; }
    LoadingSkeletonView* skeleton() const { return m_skeleton; }
    CollectionEmptyView* emptyState();
    const std::vector<HighlightCollectionCard*>& cards() const { return m_cards; }
    // Both: the status line (at the top of the library, under the article list), with "Retry"
    // beside a failed page.
    CollectionStatusBar* statusBar() const { return m_statusBar; }
    QLabel* statusLabel() const;
    QPushButton* moreButton() const { return m_more; }

    // Lays the library out for the current size of its scroll area.
    void arrangeCollection();

    std::optional<qint64> selectedHighlightID;
    bool showAllAnnotations = false;

    std::function<void(std::optional<qint64>)> onHover;
    std::function<void(bool)> onShowAllAnnotationsChanged;
    std::function<void(Highlight)> onFocus;
    std::function<void(Highlight)> onEdit;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildArticleList();
    void buildLibrary();
    void fetch(std::optional<qint64> before);
    void awaitArticleHighlights();
    QCoro::Task<void> runFetch(std::optional<qint64> before);
    void applyPage(std::optional<qint64> before, HighlightsPage page);
    void applyFailure(std::optional<qint64> before, const QString& message);
    void finishLoading();
    void sortByReaderOrder();
    void updateTitle();
    void reloadRows();
    void rebuildCards();
    // Lays out the cards near the screen and, with `farCards`, some of the others.
    void arrangeCards(bool farCards);
    // The same for the viewport width `width`; returns the height of what it laid out.
    qreal layOutCards(bool farCards, qreal width);
    void setStatus(const QString& text);
    void revealHighlight(qint64 id);
    void showDetails(const Highlight& highlight);
    QCoro::Task<void> openHighlight(Highlight highlight);
    std::optional<QString> libraryFeedSlug() const;

    AppState& m_state;
    const bool m_articleOnly;
    bool m_loaded = false;
    bool m_reloadWhenShown = false;
    std::optional<QString> m_bookmarkSlug;
    std::vector<Highlight> m_highlights;
    std::map<qint64, size_t> m_highlightOrder;
    std::optional<QString> m_scope;
    qint64 m_nextCursor = 0;
    int m_generation = 0;
    bool m_loading = false;
    bool m_collectionLoaded = false;
    bool m_collectionFailed = false;
    std::optional<qint64> m_failedCursor;
    qreal m_collectionWidth = 0;
    qreal m_collectionViewportHeight = 0;
    PagingGuard m_paging;
    // Set while the library's own layout moves its scroll bar (a new height, or keeping what
    // shows in place), which must not lay it out again.
    bool m_arranging = false;
    // A later turn lays out the cards still standing at an estimated height.
    bool m_arrangeScheduled = false;

    ArticleHighlightsTableView* m_table = nullptr;
    QLabel* m_title = nullptr;
    ProgressSpinner* m_spinner = nullptr;
    QCheckBox* m_annotations = nullptr;
    CollectionScrollArea* m_scroll = nullptr;
    LoadingSkeletonView* m_skeleton = nullptr;
    CollectionEmptyView* m_emptyState = nullptr;
    std::vector<HighlightCollectionCard*> m_cards;
    CollectionStatusBar* m_statusBar;
    QPushButton* m_more;
};
