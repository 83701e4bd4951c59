#pragma once

#include "Networking/Highlight.h"
#include "UI/Collections/PagedCollection.h"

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
class PagedCollectionPresenter;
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

    using Pages = PagedCollection<Highlight, HighlightsPage>;
    Pages& pages() { return m_pages; }
    const std::vector<Highlight>& highlights() const { return m_pages.items(); }
    const std::optional<QString>& scope() const { return m_scope; }

    // The reader's document order of highlight ids; the article list follows it.
    void setHighlightOrder(const std::vector<qint64>& ids);
    void selectHighlight(std::optional<qint64> id);
    void focusContent();
    // A word in the status line, such as the reader's that a passage is not found, until the
    // next answer.
    void showMessage(const QString& message);

    // Recomputes the scope from the application state; a new scope reloads.
    void selectionChanged();
    // Asks for the first page again; the records shown stay until it answers.
    void reload();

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
    // Another list, or another person's: what was shown goes at once.
    void restart();
    void buildArticleList();
    void buildLibrary();
    // Shows the collection as it is now.
    void collectionUpdated();
    void sortByReaderOrder(std::vector<Highlight>& highlights) const;
    void updateTitle();
    void reloadRows();
    void rebuildCards();
    // Lays out the cards near the screen and, with `farCards`, some of the others.
    void arrangeCards(bool farCards);
    // The same for the viewport width `width`; returns the height of what it laid out.
    qreal layOutCards(bool farCards, qreal width);
    void revealHighlight(qint64 id);
    void showDetails(const Highlight& highlight);
    QCoro::Task<void> openHighlight(Highlight highlight);
    std::optional<QString> libraryFeedSlug() const;

    AppState& m_state;
    const bool m_articleOnly;
    bool m_loaded = false;
    bool m_reloadWhenShown = false;
    std::optional<QString> m_bookmarkSlug;
    Pages m_pages;
    // What the article list's rows were made from.
    std::vector<Highlight> m_listed;
    std::map<qint64, size_t> m_highlightOrder;
    std::optional<QString> m_scope;
    qreal m_collectionWidth = 0;
    qreal m_collectionViewportHeight = 0;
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
    PagedCollectionPresenter* m_presenter = nullptr;
};
