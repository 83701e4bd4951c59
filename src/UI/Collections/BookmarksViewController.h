#pragma once

#include "Networking/Bookmark.h"
#include "Networking/Highlight.h"
#include "UI/Collections/PagedCollection.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class ArticleHighlightsPopover;
class BookmarkCollectionCard;
class BookmarkReadTracker;
class CollectionEmptyView;
class CollectionStatusBar;
class CollectionScrollArea;
class HighlightsViewController;
class LoadingSkeletonView;
class PagedCollectionPresenter;
class QLabel;
class QPushButton;
class ReadCountdown;
class ReaderViewController;

// The bookmarks screen: the pages the person saved, all of them or those of one site, as a
// column of cards paged in from the service; and the reading of one of them in a reader of its
// own, with its highlight list in a popover. An open bookmark counts as read after five seconds
// on screen in the front window of the active application.
class BookmarksViewController : public QWidget {
    Q_OBJECT
public:
    // What the screen talks to; an absent member is the application's own.
    struct Environment {
        AppState* state = nullptr;
        std::function<bool()> applicationIsActive;
        std::function<std::optional<QString>()> userID;
        std::function<std::unique_ptr<ReadCountdown>()> makeCountdown;
    };

    // `state` absent: the application's state.
    explicit BookmarksViewController(AppState* state = nullptr, QWidget* parent = nullptr);
    explicit BookmarksViewController(Environment environment, QWidget* parent = nullptr);
    ~BookmarksViewController() override;

    // The open bookmark's reader, built on first use.
    ReaderViewController* reader();
    const std::optional<Bookmark>& selected() const { return m_selected; }
    ArticleHighlightsPopover* highlightsPopover() const { return m_highlightsPopover; }
    HighlightsViewController* highlightsViewController() const { return m_highlights; }

    // Opens `bookmark` in the reader, focusing `focus` when given: the reader waits for the
    // bookmark's full record, fetched anew every time.
    void open(const Bookmark& bookmark, const std::optional<Highlight>& focus);
    // Opens `record`, a full record fetched just now, without asking for it again.
    void openRecord(const Bookmark& record, const std::optional<Highlight>& focus);
    // Leaves the open bookmark.
    void back();
    // Opens the open bookmark again from the service; nothing while none is open.
    void reloadArticle();
    void focusContent();
    void reloadForModeChange();
    // Asks before removing `bookmark`.
    void remove(const Bookmark& bookmark);
    // Opens the bookmark's highlights below `anchor` unless they are shown.
    void showHighlights(QWidget* anchor);

    // The collection.
    using Pages = PagedCollection<Bookmark, BookmarksPage>;
    Pages& pages() { return m_pages; }
    const std::vector<Bookmark>& items() const { return m_pages.items(); }
    const std::vector<BookmarkCollectionCard*>& cards() const { return m_cards; }
    bool isActive() const { return m_active; }
    const std::optional<QString>& siteSlug() const { return m_siteSlug; }
    // The line above the cards, with "Retry" beside a failed page.
    CollectionStatusBar* statusBar() const { return m_statusBar; }
    QLabel* statusLabel() const;
    QPushButton* moreButton() const { return m_more; }
    QPushButton* retryButton() const;
    LoadingSkeletonView* skeleton() const { return m_skeleton; }
    CollectionEmptyView* emptyState() const { return m_emptyState; }
    CollectionScrollArea* scrollArea() const { return m_scroll; }
    BookmarkReadTracker& readTracker();

    // Starts following the application state; showing the view does it too.
    void ensureLoaded();
    void selectionChanged();
    // Reloads the first page when the collection is shown and the person is signed in.
    void refresh();
    // Decides which bookmark, if any, is being read on screen now.
    void updateReadTracking();
    void arrange();

    std::function<void()> onSelectionChanged;
    std::function<void(int)> onHighlightCountChanged;
    std::function<void()> onRevealHighlights;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectReader();
    void authChanged();
    QCoro::Task<void> loadBookmark(QString slug, std::optional<Highlight> focus, int generation);
    // Shows the fetched `record` in the reader.
    void present(const Bookmark& record, const std::optional<Highlight>& focus);
    void highlightFocused();
    QCoro::Task<void> openFocusedHighlight(Highlight highlight, int generation);
    void readNote(const Highlight& highlight);
    void resetList();
    // Loads the first page when the collection is shown and the person is signed in.
    void loadFirstPage();
    void rebuild();
    void markRead(const QString& slug);
    QCoro::Task<void> sendMarkRead(QString slug);
    QCoro::Task<void> deleteBookmark(Bookmark bookmark);
    bool readerIsOnScreen() const;

    Environment m_environment;
    AppState& m_state;
    bool m_loaded = false;
    std::optional<Bookmark> m_selected;
    // Moved on by every open, leave and highlight focus: only the last one's bookmark is shown.
    int m_detailGeneration = 0;
    ReaderViewController* m_reader = nullptr;
    HighlightsViewController* m_highlights;
    ArticleHighlightsPopover* m_highlightsPopover;

    CollectionScrollArea* m_scroll;
    LoadingSkeletonView* m_skeleton;
    CollectionStatusBar* m_statusBar;
    QPushButton* m_more;
    CollectionEmptyView* m_emptyState;
    std::vector<BookmarkCollectionCard*> m_cards;
    Pages m_pages;
    PagedCollectionPresenter* m_presenter;
    bool m_active = false;
    std::optional<QString> m_siteSlug;
    qreal m_width = 0;
    qreal m_viewportHeight = 0;
    bool m_bookmarkReady = false;
    std::unique_ptr<BookmarkReadTracker> m_readTracker;
};
