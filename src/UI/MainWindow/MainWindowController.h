#pragma once

#include "Networking/SidebarSelection.h"
#include "Platform/CommandResponder.h"
#include "Support/AppConfig.h"
#include "Support/CancellationToken.h"
#include "UI/MainWindow/ToolbarStrip.h"
#include "UI/SignIn/ShowcaseTile.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

class AppState;
class ArticleBackButton;
class ArticleHighlightsPopover;
class ArticleNavigationViewController;
class ArticleSearchViewController;
class BookmarksViewController;
class BrowseTitleView;
class ContentHostController;
class FeedFilterViewController;
class FeedSplitViewController;
class HighlightToolbarButton;
class HighlightsViewController;
class HomeViewController;
class ItemListViewController;
class NewPostsButton;
class PinnedVideoController;
class QDialog;
class QIcon;
class QSplitter;
class QTimer;
class QToolBar;
class QToolButton;
class ReaderViewController;
class RelatedBookmarksViewController;
class RelatedHighlightsViewController;
class SegmentedControl;
class SidebarViewController;
class SignInViewController;
class SplitterAutosave;
class ToolbarStrip;
class ToolbarTransition;
struct Highlight;

// The one window of the application and the composition root of its interface: the sidebar,
// the lists with the filter pane, the reading splits and the sign-in screen, the toolbar of the
// current mode, the post-check timer and every command of the window.
//
// Panes are never removed: content hosts switch their visible child, and the toolbar is built
// anew whenever the mode (reading, home, bookmarks, reading a bookmark) changes.
class MainWindowController : public QMainWindow, public CommandResponder {
    Q_OBJECT
public:
    // What the window talks to; an absent member is the application's own.
    struct Environment {
        AppState* state = nullptr;
        // Whether a session is stored.
        std::function<bool()> hasSession;
        // Whether the application is the active one.
        std::function<bool()> applicationIsActive;
        // One new-post check of the state.
        std::function<QCoro::Task<void>(QDateTime now, CancellationToken cancellation)> checkForNewPosts;
        // One navigation sync of the state; `minimumInterval` in seconds.
        std::function<QCoro::Task<void>(double minimumInterval, QDateTime now)> syncNavigation;
        // The cached tiles of the sign-in screen.
        std::function<std::vector<ShowcaseTile>()> cachedShowcaseTiles;
        // Opens the settings window on its server pane, for the sign-in screen; absent: nothing.
        std::function<void()> showServerSettings;
    };

    // Toolbar item identifiers; the flexible space between items is "flexibleSpace".
    static constexpr QLatin1String flexibleSpace = ToolbarStrip::flexibleSpaceName;

    static constexpr int postCheckIntervalMs = 30'000;
    // How long after the window's first frame the reader's web engine starts and the article's
    // pane is built: late enough for the launch's own work to be done, early enough to be ready
    // for the first article.
    static constexpr int readerWarmUpDelayMs = 1000;

    explicit MainWindowController(QWidget* parent = nullptr);
    explicit MainWindowController(Environment environment, QWidget* parent = nullptr);
    ~MainWindowController() override;

    // Called once after the window is shown: shows the sign-in screen, or the panes of the
    // signed-in user and starts loading.
    void start();

    // The panes.
    QSplitter* splitView() const { return m_splitView; }
    FeedSplitViewController* browseSplitViewController() const { return m_browseSplit; }
    FeedSplitViewController* articleSplitViewController() const { return m_articleSplit; }
    FeedSplitViewController* bookmarkSplitViewController() const { return m_bookmarkSplit; }
    SidebarViewController* sidebarViewController() const { return m_sidebar; }
    ItemListViewController* itemListViewController() const { return m_itemList; }
    HomeViewController* homeViewController() const { return m_home; }
    FeedFilterViewController* feedFilterViewController() const { return m_feedFilter; }
    BookmarksViewController* bookmarksViewController() const { return m_bookmarks; }
    HighlightsViewController* highlightsViewController() const { return m_highlights; }
    HighlightsViewController* articleHighlightsViewController() const { return m_articleHighlights; }
    RelatedHighlightsViewController* relatedHighlightsViewController() const { return m_relatedHighlights; }
    RelatedBookmarksViewController* relatedBookmarksViewController() const { return m_relatedBookmarks; }
    ArticleHighlightsPopover* highlightsPopover() const { return m_highlightsPopover; }
    // Built on first use.
    ReaderViewController* readerViewController();
    ContentHostController* collectionHost() const { return m_collectionHost; }
    ContentHostController* contentHost() const { return m_contentHost; }
    ContentHostController* articleSidebarHost() const { return m_articleSidebarHost; }
    PinnedVideoController* pinnedVideo() const { return m_pinnedVideo; }
    NewPostsButton* newPostsButton() const { return m_newPostsButton; }
    SignInViewController* signInViewController() const { return m_signIn; }
    ArticleSearchViewController* searchViewController() const;

    // The mode.
    bool isReading() const { return m_isReading; }
    bool isHome() const { return m_isHome; }
    bool isBookmarks() const { return m_isBookmarks; }
    // A bookmark is open in the bookmarks view.
    bool isReadingBookmark() const;
    bool isTitleBarTransparent() const { return m_titleBarTransparent; }
    // Whether a new-post check runs.
    bool isCheckingForNewPosts() const { return m_postRefresh.has_value(); }

    // The toolbar.
    QToolBar* toolbar() const { return m_toolbar; }
    QStringList toolbarDefaultItemIdentifiers() const;
    // A new item for `identifier`; null for an unknown one. Fills the stored controls.
    QWidget* toolbarItem(const QString& identifier);
    // The item of `identifier` in the toolbar on screen, if it shows one.
    QWidget* toolbarItemView(const QString& identifier) const;
    // The controls of the toolbar on screen; null when it does not show them.
    BrowseTitleView* browseTitle() const;
    ArticleBackButton* articleBackButton() const;
    HighlightToolbarButton* highlightsButton() const;
    QToolButton* shareButton() const;
    SegmentedControl* homeTabs() const;
    SegmentedControl* modeSegmentedControl() const;

    // Makes `controller` the window's content without moving or resizing the window; the
    // previous content stays owned by the window, hidden.
    void replaceContent(QWidget* controller);

    // Commands (also reached by name through the responder chain).
    bool respondsToCommand(const QString& command) const override;
    bool validateCommand(const QString& command, QAction& action) override;
    void performCommand(const QString& command) override;

    void toggleSidebar();
    void backToFeed();
    void highlightSelection();
    void listenToArticle();
    void pauseListening();
    void toggleHighlights();
    void toggleArticles();
    void toggleFilters();
    void refresh();
    void changeHomeView(int segment);
    void search();
    void closeSearch();
    void addFeed();
    void newChannel();
    void showReaderMode();
    void showWebMode();
    void modeChanged(int segment);
    void navigateSegment(int segment);
    void nextArticle();
    void previousArticle();
    void removeBookmark();
    void openInBrowser();
    void copyLink();
    void markAllRead();
    void share(QWidget* anchor);
    void loadNewPosts();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepFrameOnScreen();
    // Construction.
    void configureSplitView();
    void seedFirstLayout();
    // Stores the divider positions of the window's splits now.
    void saveSplitLayout();
    void observe();

    // Toolbar.
    void configureToolbar(bool animated);
    void updateToolbarAppearance();
    void placeToolbarInTabOrder();
    QWidget* toolbarButton(const QString& label, const QString& tooltip, const QIcon& icon,
        void (MainWindowController::*action)());

    // Sign-in swap, selection and post checks.
    void showSignIn();
    void applyAuthState();
    void dismissSignIn();
    void selectionChanged();
    void seedReaderWidth(FeedSplitViewController* split, const QString& key);
    void focusSelection();
    void checkForNewPosts();
    void pausePostChecks();
    QCoro::Task<void> runPostCheck(CancellationToken cancellation, quint64 generation);
    void syncNavigationIfVisible(double minimumInterval);
    void syncNavigationOnReturn();
    void updateNewPostsPrompt();
    bool canShowNewPosts() const;
    bool windowIsOnScreen() const;

    // Reading panes.
    void warmUpReading();
    void configureArticleSplitView();
    void configureBookmarkSplitView();
    void configurePinnedVideo(ReaderViewController* reader);
    void showArticleHighlights();
    void showHighlightNote(const Highlight& highlight);
    void revealHighlight(qint64 id);

    // Titles.
    void updateBrowseTitle();
    void updateArticleBackButton();
    void updateShareButton();
    void updateSavedSearchTitles();

    // Commands.
    ReaderViewController* activeReader();
    bool isInBookmarksView() const;
    std::optional<QUrl> currentOriginalURL() const;
    void setReaderMode(AppConfig::ReaderMode mode);
    static void storeReaderMode(AppConfig::ReaderMode mode);
    void closeHighlightPopoversKeepingSelection();
    void presentAlert(const QString& title, const QString& message);
    void presentSheet(QDialog* sheet);
    void searchClosed(bool byUser);

    Environment m_environment;
    AppState& m_state;

    QSplitter* m_splitView = nullptr;
    FeedSplitViewController* m_browseSplit;
    SidebarViewController* m_sidebar;
    ItemListViewController* m_itemList;
    HomeViewController* m_home;
    ReaderViewController* m_reader = nullptr;
    FeedFilterViewController* m_feedFilter;
    BookmarksViewController* m_bookmarks;
    bool m_isBookmarks = false;
    bool m_wasReadingBookmark = false;
    HighlightsViewController* m_highlights;
    HighlightsViewController* m_articleHighlights;
    ArticleNavigationViewController* m_articleNavigation;
    RelatedHighlightsViewController* m_relatedHighlights;
    ContentHostController* m_articleSidebarHost = nullptr;
    FeedSplitViewController* m_articleSplit;
    FeedSplitViewController* m_bookmarkSplit;
    RelatedBookmarksViewController* m_relatedBookmarks;
    ArticleHighlightsPopover* m_highlightsPopover;
    ContentHostController* m_collectionHost = nullptr;
    ContentHostController* m_contentHost = nullptr;
    PinnedVideoController* m_pinnedVideo;
    bool m_isReading = false;
    bool m_readerWarmUpScheduled = false;
    bool m_placedOnScreen = false;
    bool m_isHome = true;
    bool m_titleBarTransparent = false;
    ToolbarTransition* m_toolbarTransition;
    QToolBar* m_toolbar = nullptr;
    ToolbarStrip* m_toolbarStrip = nullptr;
    QPointer<BrowseTitleView> m_browseTitle;
    QPointer<ArticleBackButton> m_articleBackButton;
    QPointer<HighlightToolbarButton> m_highlightsButton;
    QPointer<QToolButton> m_shareButton;
    QPointer<SegmentedControl> m_homeTabs;
    QPointer<SegmentedControl> m_modeSegmentedControl;
    NewPostsButton* m_newPostsButton;
    QTimer* m_postRefreshTimer;
    std::optional<CancellationToken> m_postRefresh;
    quint64 m_postRefreshGeneration = 0;
    std::optional<SidebarSelection> m_postRefreshScope;
    SignInViewController* m_signIn = nullptr;
    QPointer<ArticleSearchViewController> m_search;
    std::vector<SplitterAutosave*> m_autosaves;
    // Whether the last input event was a key, as the current event of a command.
    bool m_lastInputWasKey = false;
};
