/*
 * Builds the main window and keeps it in step with the application's state. Notifications lead to
 * selectionChanged(), which works out afresh whether a list, an article or a bookmark is open,
 * then switches the nested content hosts, toolbar and focus to match. The mode flags it stores
 * tell the next call what really changed. Signing in or out swaps the whole central widget, with
 * the split view kept alive meanwhile. Post checks run beside this, one at a time, and are
 * cancelled when the window, session or selection no longer calls for them.
 */
#include "UI/MainWindow/MainWindowController.h"

#include "Auth/AuthStore.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "State/AppState.h"
#include "State/ArticleNavigationState.h"
#include "Support/AppConfig.h"
#include "Support/CommandNames.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Articles/ArticleNavigationViewController.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/Articles/NewPostsButton.h"
#include "UI/Collections/ArticleHighlightsPopover.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Collections/HighlightToolbarButton.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Collections/RelatedBookmarksViewController.h"
#include "UI/Collections/RelatedHighlightsViewController.h"
#include "UI/Foundation/ThemeColors.h"
#include "UI/FrontPage/FrontPageViewController.h"
#include "UI/MainWindow/ArticleBackButton.h"
#include "UI/MainWindow/BrowseTitleView.h"
#include "UI/MainWindow/ContentHostController.h"
#include "UI/MainWindow/FeedContentSplitView.h"
#include "UI/MainWindow/FeedFilterViewController.h"
#include "UI/MainWindow/FeedSplitViewController.h"
#include "UI/MainWindow/HomeViewController.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "UI/MainWindow/SplitterAutosave.h"
#include "UI/MainWindow/ToolbarTransition.h"
#include "UI/MainWindow/WindowMinimumWidth.h"
#include "UI/Reader/PinnedVideoController.h"
#include "UI/Reader/ReaderViewController.h"
#include "UI/Reader/ReaderWebModule.h"
#include "UI/Reader/WebViewSurface.h"
#include "UI/Search/ArticleSearchViewController.h"
#include "UI/Sidebar/SidebarViewController.h"
#include "UI/SignIn/ShowcaseCache.h"
#include "UI/SignIn/SignInViewController.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLayout>
#include <QListView>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// These are keys in the user's defaults. Renaming one abandons what is stored under it: the window
// would forget its frame, or the first layout would be seeded again over the user's own widths.
const QString mainWindowFrameName = QStringLiteral("QuenlarkMainWindow");
const QString mainWindowSeedLayoutKey = QStringLiteral("didSeedPersistentSidebarLayout");
const QString mainWindowPreviewSignInKey = QStringLiteral("QuenlarkPreviewSignIn");

// The values are positions in the list given to m_contentHost in configureSplitView(), so the two
// must change together.
enum MainWindowContentChild { browseChild = 0, articleChild = 1, bookmarkChild = 2 };

// The collection host's child for a selection.
int mainWindowCollectionIndex(const SidebarSelection& selection)
{
    if (selection.as<SidebarSelection::Highlights>())
        return 1;
    if (selection.as<SidebarSelection::FrontPage>() || selection.as<SidebarSelection::Latest>())
        return 2;
    if (const auto* feed = selection.as<SidebarSelection::Feed>(); feed && !feed->channelID)
        return 2;
    if (selection.as<SidebarSelection::Bookmarks>() || selection.as<SidebarSelection::BookmarkSite>())
        return 3;
    // Everything else, a feed inside a channel included, is shown by the ordinary item list.
    return 0;
}

bool mainWindowIsHomeSelection(const SidebarSelection& selection)
{
    return mainWindowCollectionIndex(selection) == 2;
}

bool mainWindowIsBookmarkSelection(const SidebarSelection& selection)
{
    return mainWindowCollectionIndex(selection) == 3;
}

// Bookmarks, a site's bookmarks and highlights load their own lists: no post checks there.
bool mainWindowIsCollection(const SidebarSelection& selection)
{
    return mainWindowIsBookmarkSelection(selection) || selection.as<SidebarSelection::Highlights>();
}

// One pane of a splitter with its limits; `stretch` 0 keeps its width when the window resizes.
void mainWindowAddPane(QSplitter* splitter, QWidget* pane, int minimum, int maximum, bool collapsible, int stretch)
{
    pane->setMinimumWidth(minimum);
    // A maximum of 0 means no upper limit, so Qt's default stays in force.
    if (maximum > 0)
        pane->setMaximumWidth(maximum);
    splitter->addWidget(pane);
    // The pane has an index only once the splitter holds it, so the collapsible and stretch
    // settings must follow addWidget().
    const int index = splitter->indexOf(pane);
    splitter->setCollapsible(index, collapsible);
    splitter->setStretchFactor(index, stretch);
}

} // namespace

MainWindowController::MainWindowController(QWidget* parent)
    : MainWindowController(Environment(), parent)
{
}

MainWindowController::MainWindowController(Environment environment, QWidget* parent)
    : QMainWindow(parent)
    , m_environment(std::move(environment))
    , m_state(m_environment.state ? *m_environment.state : AppState::shared())
    , m_browseSplit(new FeedSplitViewController)
    , m_sidebar(new SidebarViewController(m_state))
    , m_itemList(new ItemListViewController(&m_state))
    , m_home(new HomeViewController(&m_state))
    , m_feedFilter(new FeedFilterViewController(&m_state))
    , m_bookmarks(new BookmarksViewController(&m_state))
    , m_highlights(new HighlightsViewController(false, &m_state))
    , m_articleHighlights(new HighlightsViewController(true, &m_state))
    , m_articleNavigation(new ArticleNavigationViewController(&m_state))
    , m_relatedHighlights(new RelatedHighlightsViewController(&m_state))
    , m_articleSplit(new FeedSplitViewController)
    , m_bookmarkSplit(new FeedSplitViewController)
    , m_relatedBookmarks(new RelatedBookmarksViewController(&m_state))
    , m_highlightsPopover(new ArticleHighlightsPopover(this))
    , m_pinnedVideo(new PinnedVideoController(this))
    , m_toolbarTransition(new ToolbarTransition(this))
    , m_newPostsButton(new NewPostsButton)
    , m_postRefreshTimer(new QTimer(this))
{
    // Hooks the caller left empty get the application's own behaviour. This has to come before the
    // rest of the constructor, since the selectionChanged() at its end already calls some of them.
    if (!m_environment.hasSession)
        m_environment.hasSession = [] { return AuthStore::shared().isSignedIn(); };
    if (!m_environment.applicationIsActive)
        m_environment.applicationIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    if (!m_environment.checkForNewPosts) {
        m_environment.checkForNewPosts = [state = &m_state](QDateTime now, CancellationToken cancellation) {
            return state->checkForNewPosts(std::move(now), std::move(cancellation));
        };
    }
    if (!m_environment.syncNavigation) {
        m_environment.syncNavigation = [state = &m_state](double minimumInterval, QDateTime now) {
            return state->syncNavigation(minimumInterval, std::move(now));
        };
    }
    if (!m_environment.cachedShowcaseTiles)
        m_environment.cachedShowcaseTiles = [] { return ShowcaseCache::readTiles(ShowcaseCache::defaultDirectory()); };

    // Panes the reading splits take in on first use belong to the window until then.
    for (QWidget* pane : std::initializer_list<QWidget*> {m_articleNavigation, m_relatedHighlights, m_relatedBookmarks,
             m_articleHighlights}) {
        pane->setParent(this);
        // The explicit hide() keeps these panes from appearing along with the window when it is
        // first shown, since no layout holds them yet.
        pane->hide();
    }

    for (ArticleHighlightsPopover* popover : {m_highlightsPopover, m_bookmarks->highlightsPopover()}) {
        // The control is looked up at the time of the press, because the toolbar does not exist
        // yet at this point and can be removed and built again later.
        popover->pressKeepsSelection = [this](QWidget* pressed) {
            return m_modeSegmentedControl && (pressed == m_modeSegmentedControl || m_modeSegmentedControl->isAncestorOf(pressed));
        };
    }

    setWindowTitle(QStringLiteral("Quenlark"));
    // Articles show web views (players, Web mode); the window is never made again for them.
    WebViewSurface::prepare(*this);
    ThemeColors::set(this, QPalette::Window, Theme::appBackground());
    setMinimumSize(880, 480);
    m_postRefreshTimer->setObjectName(QStringLiteral("postRefreshTimer"));

    configureSplitView();
    configureToolbar(false);

    // This size and the centring stand when no frame is saved; a saved one replaces both. The
    // window must have its size before seedFirstLayout() measures the splitter.
    resize(1340, 860);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (const std::optional<QString> frame = AppConfig::defaults().string(mainWindowFrameName))
        restoreGeometry(QByteArray::fromBase64(frame->toLatin1()));
    seedFirstLayout();

    observe();
    m_postRefreshTimer->setInterval(postCheckIntervalMs);
    connect(m_postRefreshTimer, &QTimer::timeout, this, &MainWindowController::checkForNewPosts);
    m_postRefreshTimer->start();

    // No notification announces the selection the window starts with, so the first pass is made by
    // hand.
    selectionChanged();
}

MainWindowController::~MainWindowController()
{
    QApplication::instance()->removeEventFilter(this);
    pausePostChecks();
}

ReaderViewController* MainWindowController::readerViewController()
{
    // Made at the first call and kept for later ones, so callers never get null. It waits hidden
    // under the window, which owns it.
    if (!m_reader) {
        m_reader = new ReaderViewController(false, &m_state, nullptr, this);
        m_reader->hide();
    }
    return m_reader;
}

void MainWindowController::configureSplitView()
{
    // The sidebar is set off from the content by the same thin line as the panes of the splits.
    m_splitView = new FeedContentSplitView;
    m_splitView->setChildrenCollapsible(false);
    // With stretch 0 here and 1 for the content, a window widened by 200 gives the 200 to the
    // content while the sidebar keeps its width.
    mainWindowAddPane(m_splitView, m_sidebar, 200, 340, true, 0);

    // The order is the numbering mainWindowCollectionIndex() returns: 0 item list, 1 highlights, 2
    // home, 3 bookmarks. A page inserted in the middle needs both changed.
    m_collectionHost = new ContentHostController({m_itemList, m_highlights, m_home, m_bookmarks},
        mainWindowCollectionIndex(m_state.selection()));
    // The button floats over the lists and belongs to no layout, so the event filter installed
    // below must place it again at each resize of the host.
    m_newPostsButton->setParent(m_collectionHost);
    connect(m_newPostsButton, &QPushButton::clicked, this, &MainWindowController::loadNewPosts);
    m_collectionHost->installEventFilter(this);

    QSplitter* browse = m_browseSplit->splitView();
    mainWindowAddPane(browse, m_collectionHost, 400, 0, false, 1);
    mainWindowAddPane(browse, m_feedFilter, 200, 340, true, 0);
    m_autosaves.push_back(new SplitterAutosave(browse, QStringLiteral("QuenlarkFeedContentSplitView")));

    m_contentHost = new ContentHostController({m_browseSplit, m_articleSplit, m_bookmarkSplit}, browseChild);

    // The row of the list being read, clicked again, returns to that list.
    connect(m_sidebar, &SidebarViewController::rowChosenAgain, this, [this] {
        // With nothing open the list is already showing, and the second click does nothing.
        if (m_state.selectedItem() || isReadingBookmark())
            backToFeed();
    });

    // The callbacks below are plain function objects without a context object to disconnect them,
    // so they check this pointer in case the window has gone.
    QPointer<MainWindowController> self(this);
    m_bookmarks->onSelectionChanged = [self] {
        if (self)
            self->selectionChanged();
    };
    m_bookmarks->onHighlightCountChanged = [self](int count) {
        // A count arriving when no bookmark is being read must not overwrite the button's number
        // for something else, and the button may be absent while there is no toolbar.
        if (self && self->isReadingBookmark() && self->m_highlightsButton)
            self->m_highlightsButton->setCount(count);
    };
    m_bookmarks->onRevealHighlights = [self] {
        if (self)
            self->showArticleHighlights();
    };

    mainWindowAddPane(m_splitView, m_contentHost, 440, 0, false, 1);
    m_autosaves.push_back(new SplitterAutosave(m_splitView, QStringLiteral("QuenlarkNavigationSplitView")));
    setCentralWidget(m_splitView);
    new WindowMinimumWidth(this, m_splitView, m_contentHost);

    m_pinnedVideo->pane = [self]() -> QWidget* {
        if (!self)
            return nullptr;
        // The bookmark test comes first because m_isReading is true for an open bookmark as well;
        // the other way round a bookmark's video would be given the article reader.
        if (self->isReadingBookmark())
            return self->m_bookmarks->reader();
        if (self->m_isReading)
            return self->readerViewController();
        return self->m_collectionHost;
    };
    // The overlay covers the content host without a layout. Its size is set here once and
    // afterwards by the event filter.
    QWidget* overlay = m_pinnedVideo->overlay();
    overlay->setParent(m_contentHost);
    overlay->setGeometry(m_contentHost->rect());
    overlay->hide();
    m_contentHost->installEventFilter(this);
}

void MainWindowController::seedFirstLayout()
{
    UserDefaults& defaults = AppConfig::defaults();
    // The flag is stored after the first seeding, so later starts return here and the user's own
    // widths are left alone.
    if (defaults.boolean(mainWindowSeedLayoutKey))
        return;
    // The panes get their widths from the window's layout first.
    layout()->activate();
    const int width = m_splitView->width();
    // At a splitter width of 1340 the sidebar gets 240 and the content 1100, of which the list
    // takes 840 and the filter 260. At 880 the content gets 640, the filter's share comes to 0,
    // and it starts collapsed.
    m_splitView->setSizes({240, std::max(width - 240, 440)});
    QSplitter* browse = m_browseSplit->splitView();
    const int browseWidth = std::max(width - 240, 440);
    browse->setSizes({840, std::max(browseWidth - 840, 0)});
    // QSplitter does not emit splitterMoved() for setSizes(), so the seeded widths are saved
    // explicitly.
    saveSplitLayout();
    defaults.setValue(mainWindowSeedLayoutKey, true);
}

void MainWindowController::saveSplitLayout()
{
    for (SplitterAutosave* autosave : m_autosaves)
        autosave->save();
}

void MainWindowController::observe()
{
    NotificationCenter& center = NotificationCenter::shared();
    center.observe(NotificationName::authStateChanged, this, [this](QObject*) {
        // Browsing data is dropped on the way out of a session; a change that leaves a session in
        // place keeps it.
        if (!m_environment.hasSession())
            ReaderWebModule::forgetBrowsing();
        applyAuthState();
    });
    // All three can alter what is open or how it is titled. The handler takes everything from the
    // state, so it does not matter which one arrived or whether several arrive in a row.
    for (const QString& name : {NotificationName::selectionChanged, NotificationName::channelsChanged,
             NotificationName::itemsChanged})
        center.observe(name, this, [this](QObject*) { selectionChanged(); });
    center.observe(NotificationName::savedSearchesChanged, this, [this](QObject*) { updateSavedSearchTitles(); });
    center.observe(NotificationName::newPostsChanged, this, [this](QObject*) { updateNewPostsPrompt(); });
    center.observe(NotificationName::bookmarkOpened, this, [this](const QVariant& object) {
        // The bookmark travels as a QVariant, and anything of another type is ignored.
        if (object.metaType() == QMetaType::fromType<Bookmark>())
            m_bookmarks->openRecord(object.value<Bookmark>(), std::nullopt);
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive) {
            checkForNewPosts();
            // Coming back asks for a navigation sync with a shorter minimum interval, 10, than the
            // 60 used by the check above.
            syncNavigationOnReturn();
        } else {
            pausePostChecks();
        }
    });
    // The last input event tells whether a change came from the keyboard.
    QApplication::instance()->installEventFilter(this);
}

void MainWindowController::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // The flag is set and its old value tested in one step, so only the first paint schedules the
    // warm-up.
    if (std::exchange(m_readerWarmUpScheduled, true))
        return;
    // Never before the first frame, and at low precision: the engine's start is not worth a
    // wake-up of its own.
    QTimer::singleShot(readerWarmUpDelayMs, Qt::VeryCoarseTimer, this, [this] { warmUpReading(); });
}

void MainWindowController::warmUpReading()
{
    // Each step takes a turn of its own, so that a click meanwhile waits for one at most. The
    // first article's transition would otherwise wait for its pane's first polish and layout.
    configureArticleSplitView();
    QTimer::singleShot(0, this, [this] {
        m_contentHost->prepare(articleChild);
        QTimer::singleShot(0, this, [this] { readerViewController()->warmUp(); });
    });
}

// Installed on the whole application, so it sees events for objects in other windows too and has
// to test which one is meant. The flag it keeps is read by selectionChanged(), which skips the
// animation for keys, and by focusSelection(), which picks the focus reason. Returning true
// swallows the event.
bool MainWindowController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        m_lastInputWasKey = true;
        // The sheet keeps the menu's keys from the window, and its search field would take
        // this one for itself: the Search key closes the sheet from here.
        if (m_search && static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_K)
            && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_search) {
            closeSearch();
            return true;
        }
        break;
    case QEvent::KeyRelease:
        m_lastInputWasKey = true;
        break;
    case QEvent::MouseButtonPress:
        m_lastInputWasKey = false;
        // The mouse's back button anywhere in the window goes back as Back to Feed does.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::BackButton && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == this) {
            // The action is a throwaway that validateCommand() needs as an argument; its answer
            // decides. If going back is not possible now, the press goes on to the widget under
            // the mouse.
            QAction probe;
            if (validateCommand(CommandName::backToFeed, probe)) {
                backToFeed();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        m_lastInputWasKey = false;
        break;
    case QEvent::Resize:
        if (watched == m_collectionHost)
            updateNewPostsPrompt();
        else if (watched == m_contentHost)
            m_pinnedVideo->overlay()->setGeometry(m_contentHost->rect());
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindowController::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first showing corrects the frame. Later ones leave the window where the user put
    // it.
    if (!m_placedOnScreen) {
        m_placedOnScreen = true;
        keepFrameOnScreen();
    }
}

// On a screen smaller than the window (a 1366 × 768 laptop, a large font, or a frame saved on a
// larger screen) the window takes the width and height the screen offers and moves onto it, so
// that its menus, toolbar and search field are not beyond the screen's edges. A screen
// narrower than the window's least width keeps the window's width: it cannot fit anyway.
void MainWindowController::keepFrameOnScreen()
{
    const QScreen* onScreen = screen();
    if (!onScreen)
        return;
    const QRect available = onScreen->availableGeometry();
    // The screen's limit applies to the whole frame but resize() sets the inside, so the title bar
    // and borders are subtracted first.
    const QSize frameExtra = frameGeometry().size() - size();
    // For example, with 1366 × 728 available and borders taking 2 × 31, the limit is 1364 × 697,
    // and a window of 1340 × 860 becomes 1340 × 697. The minimum size wins over the limit.
    QSize fitting = size().boundedTo(available.size() - frameExtra).expandedTo(minimumSize());
    if (minimumWidth() > available.width() - frameExtra.width())
        fitting.setWidth(width());
    if (fitting != size())
        resize(fitting);
    // pos() and move() place the frame, title bar included.
    const QRect frame = frameGeometry();
    // QRect::right() is the last pixel inside, hence the + 1. With 1366 available from 0, a frame
    // 1342 wide at 200 moves to 24. For a frame wider than the screen the outer max() wins, and
    // its left edge stays in view.
    const int left = std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
    const int top = std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
    move(left, top);
}

void MainWindowController::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Comparing the old state with the new one picks out minimizing and restoring; maximizing,
        // for one, passes through without effect.
        const bool wasMinimized = change->oldState().testFlag(Qt::WindowMinimized);
        if (isMinimized() && !wasMinimized) {
            pausePostChecks();
        } else if (!isMinimized() && wasMinimized) {
            syncNavigationOnReturn();
            checkForNewPosts();
        }
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        checkForNewPosts();
    }
}

void MainWindowController::closeEvent(QCloseEvent* event)
{
    // The geometry is binary, so it is stored as Base64 text, which the constructor decodes again.
    AppConfig::defaults().setValue(mainWindowFrameName, QString::fromLatin1(saveGeometry().toBase64()));
    pausePostChecks();
    closeSearch();
    m_pinnedVideo->close();
    QMainWindow::closeEvent(event);
}

// Swaps the central widget without destroying the old one. setCentralWidget() alone would delete
// it, while takeCentralWidget() hands it over; the split view has to survive because
// dismissSignIn() puts it back.
void MainWindowController::replaceContent(QWidget* controller)
{
    const QRect frame = geometry();
    QWidget* previous = takeCentralWidget();
    if (previous) {
        controller->resize(previous->size());
        previous->hide();
        // The window owns the old widget again from here. It is hidden once more after the change
        // of parent so that it does not show beneath the new content.
        previous->setParent(this);
        previous->hide();
    }
    setCentralWidget(controller);
    controller->show();
    // The new content may have other size limits, so the window's earlier geometry is put back
    // after the swap.
    setGeometry(frame);
}

// Sign-in swap

void MainWindowController::start()
{
    // The preview flag counts only outside the production channel. It goes straight to the sign-in
    // view, past applyAuthState(), so the state is neither reset nor loaded.
    const bool previewSignIn = AppConfig::buildChannel() != AppConfig::BuildChannel::production
        && AppConfig::defaults().boolean(mainWindowPreviewSignInKey);
    if (previewSignIn)
        showSignIn();
    else
        applyAuthState();
}

void MainWindowController::showSignIn()
{
    // Repeated notifications without a session keep the view already shown, along with whatever
    // was typed into it.
    if (m_signIn)
        return;
    SignInViewController::Environment signInEnvironment;
    signInEnvironment.openServerSettings = m_environment.showServerSettings;
    m_signIn = new SignInViewController(m_environment.cachedShowcaseTiles(), std::move(signInEnvironment));
    replaceContent(m_signIn);
    m_toolbarTransition->cancel();
    if (m_toolbar) {
        removeToolBar(m_toolbar);
        // Deletion waits for the event loop, so a toolbar handler that led here can still return.
        m_toolbar->deleteLater();
        m_toolbar = nullptr;
        m_toolbarStrip = nullptr;
    }
    m_titleBarTransparent = true;
}

void MainWindowController::applyAuthState()
{
    // Checks for the earlier session stop in either case. Without a session, the video and search
    // close before the state is emptied and the sign-in view comes up.
    pausePostChecks();
    if (!m_environment.hasSession()) {
        m_pinnedVideo->close();
        closeSearch();
        m_state.reset();
        showSignIn();
        return;
    }
    dismissSignIn();
    // On the next turn, so that the swap paints before loading starts.
    QPointer<AppState> state(&m_state);
    QTimer::singleShot(0, this, [state] {
        if (state)
            detach(state->loadEverything());
    });
}

void MainWindowController::dismissSignIn()
{
    if (!m_signIn)
        return;
    // The member is cleared before the swap, so a second call during it finds nothing to dismiss.
    // The view is deleted after it has left the centre.
    SignInViewController* signIn = std::exchange(m_signIn, nullptr);
    replaceContent(m_splitView);
    signIn->deleteLater();
    // showSignIn() removed the toolbar, so it is built anew here.
    configureToolbar(false);

    auto* opacity = new QGraphicsOpacityEffect(m_splitView);
    m_splitView->setGraphicsEffect(opacity);
    auto* fadeIn = new QPropertyAnimation(opacity, "opacity", m_splitView);
    fadeIn->setObjectName(QStringLiteral("signInDismissal"));
    fadeIn->setDuration(250);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    QPointer<QSplitter> split(m_splitView);
    connect(fadeIn, &QPropertyAnimation::finished, m_splitView, [split] {
        // Dropping the effect also deletes it. Left in place, it would keep the whole split view
        // painting through an off-screen image.
        if (split)
            split->setGraphicsEffect(nullptr);
    });
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
}

// Selection

bool MainWindowController::isReadingBookmark() const
{
    // An open item takes precedence over a selected bookmark, so the two kinds of reading never
    // hold at once.
    return mainWindowIsBookmarkSelection(m_state.selection()) && !m_state.selectedItem() && m_bookmarks->selected();
}

// Brings the window in line with the state, whatever changed. The steps run from inside out:
// reading panes and their contents first, then the hosts that show them, then toolbar and focus,
// and the new-posts prompt and check last. It may be called when nothing changed; the toolbar and
// focus are then left alone.
void MainWindowController::selectionChanged()
{
    const SidebarSelection selection = m_state.selection();
    const std::optional<FeedItem> item = m_state.selectedItem();
    const bool readingBookmark = isReadingBookmark();
    const bool highlightsArticle = item && selection.as<SidebarSelection::Highlights>();
    const bool reading = item || readingBookmark;

    if (m_modeSegmentedControl)
        m_modeSegmentedControl->setSelectedSegment(AppConfig::readerMode() == AppConfig::ReaderMode::web ? 1 : 0);

    if (readingBookmark) {
        configureBookmarkSplitView();
        m_relatedBookmarks->show(m_bookmarks->selected()->slug);
    } else {
        // Passing none clears the related list, so it does not keep the bookmark read before.
        m_relatedBookmarks->show(std::nullopt);
    }
    if (item && !readingBookmark) {
        // The split has to be set up before the content host turns to it further down.
        configureArticleSplitView();
        // The article loads while the transition below takes its snapshot and plays.
        readerViewController()->followSelection();
    }
    if (m_articleSidebarHost) {
        m_articleSidebarHost->show(highlightsArticle ? 1 : 0, std::nullopt);
        // Related highlights get an ID only for an article opened from Highlights; any other
        // selection passes none.
        m_relatedHighlights->show(highlightsArticle ? m_state.selectedItemID() : std::nullopt);
    }

    ArticleNavigationState& navigation = m_state.articleNavigation();
    if (highlightsArticle) {
        // An article opened from Highlights has no list to step through, so a navigation left from
        // an earlier article ends here.
        if (navigation.isActive())
            navigation.end();
    } else if (!item) {
        m_highlightsPopover->close();
    } else {
        const auto& items = m_state.items();
        // An article can be open without being in the current list. Navigation then runs within
        // the article's own feed instead of a selection that does not contain it.
        const bool listed = std::any_of(items.begin(), items.end(), [&item](const FeedItem& listedItem) {
            return listedItem.id == item->id;
        });
        const SidebarSelection scope = listed ? selection : SidebarSelection::feed(std::nullopt, item->feedID);
        navigation.begin(scope, *item, items, m_state.readItemIDs());
    }

    m_collectionHost->show(mainWindowCollectionIndex(selection), std::nullopt);

    const bool keyboard = m_lastInputWasKey;
    // Leaving for the list plays the back transition and opening something plays forward. A change
    // made by key, or one that stays on the same child, switches at once.
    const int contentChild = readingBookmark ? bookmarkChild : item ? articleChild : browseChild;
    if (keyboard || contentChild == m_contentHost->visibleIndex())
        m_contentHost->show(contentChild, std::nullopt);
    else
        m_contentHost->show(contentChild, contentChild == browseChild ? ContentHostController::Transition::back
                                                                      : ContentHostController::Transition::forward);

    const bool home = mainWindowIsHomeSelection(selection);
    const bool bookmarks = mainWindowIsBookmarkSelection(selection);
    // Empty means the toolbar stays as it is, false rebuilds it at once, true with motion.
    // Clicking an article in a list gives true, doing so by key gives false, going from Latest to
    // Bookmarks gives false, and going from one channel's list to another leaves it empty.
    std::optional<bool> animated;
    if (reading != m_isReading)
        animated = !keyboard;
    else if (home != m_isHome || bookmarks != m_isBookmarks || readingBookmark != m_wasReadingBookmark)
        animated = false;
    if (animated) {
        // The new mode is recorded before the toolbar and focus work, so code that reads the flags
        // during it finds the mode being entered.
        m_wasReadingBookmark = readingBookmark;
        m_isBookmarks = bookmarks;
        m_isReading = reading;
        m_isHome = home;
        configureToolbar(*animated);
        if (readingBookmark) {
            // Seeding comes after the host has switched to this split.
            seedReaderWidth(m_bookmarkSplit, QStringLiteral("didSeedBookmarkNavigationWidth"));
            m_bookmarks->focusContent();
        } else if (reading) {
            seedReaderWidth(m_articleSplit, QStringLiteral("didSeedArticleNavigationWidth"));
            readerViewController()->focusContent();
        } else if (!m_sidebar->isAncestorOf(QApplication::focusWidget())) {
            // A row chosen in the sidebar leaves the keys there, to go on through the sidebar.
            focusSelection();
        }
    }

    // These run at each call, since an item or title can change while the mode stays the same.
    updateToolbarAppearance();
    updateBrowseTitle();
    updateArticleBackButton();
    if (m_homeTabs)
        m_homeTabs->setSelectedSegment(selection.as<SidebarSelection::FrontPage>() ? 0 : 1);
    updateShareButton();
    updateNewPostsPrompt();
    checkForNewPosts();
}

void MainWindowController::seedReaderWidth(FeedSplitViewController* split, const QString& key)
{
    UserDefaults& defaults = AppConfig::defaults();
    if (defaults.boolean(key))
        return;
    QSplitter* splitter = split->splitView();
    // A split not laid out yet can report a width that is too small, so the content host's width
    // stands in when it is larger.
    const int width = std::max(splitter->width(), m_contentHost->width());
    // At a width of 1100 the reader gets 792 and the side pane 308. At 600 the reader's floor of
    // 440 leaves 160, and below 440 the side pane gets 0.
    const int reader = std::max(width - 308, 440);
    splitter->setSizes({reader, std::max(width - reader, 0)});
    defaults.setValue(key, true);
}

void MainWindowController::focusSelection()
{
    const SidebarSelection& selection = m_state.selection();
    // A list reached by a click elsewhere takes the keys without the ring, which marks only
    // where a keyboard user's keys start.
    const Qt::FocusReason reason = m_lastInputWasKey ? Qt::OtherFocusReason : Qt::MouseFocusReason;
    const auto focusTable = [reason](QListView* table) {
        // The constructor's first pass can get here before the window is shown, and the table then
        // does not ask for focus.
        if (table->window()->isVisible())
            table->setFocus(reason);
    };
    if (mainWindowIsBookmarkSelection(selection))
        m_bookmarks->focusContent();
    else if (selection.as<SidebarSelection::FrontPage>())
        m_home->frontPage()->focusContent();
    else if (mainWindowIsHomeSelection(selection))
        focusTable(m_home->latest()->tableView());
    else if (selection.as<SidebarSelection::Highlights>())
        m_highlights->focusContent();
    else
        focusTable(m_itemList->tableView());
}

// Post checks

bool MainWindowController::windowIsOnScreen() const
{
    return isVisible() && !isMinimized();
}

// Starts a check for the list on screen unless one is under way. A filled m_postRefresh marks the
// running check, and m_postRefreshScope the selection it belongs to. The timer, activation and
// selection changes all come through here, so calling it often must be harmless.
void MainWindowController::checkForNewPosts()
{
    // The sync is asked for before the conditions below, so navigation stays current even while an
    // article is being read.
    syncNavigationIfVisible(60);
    const SidebarSelection& selection = m_state.selection();
    // A check begun for another selection is cancelled, which also makes room for a new one.
    if (!m_postRefreshScope || *m_postRefreshScope != selection) {
        pausePostChecks();
        m_postRefreshScope = selection;
    }
    const bool allowed = m_environment.applicationIsActive() && windowIsOnScreen() && m_environment.hasSession()
        && !m_state.selectedItemID() && !mainWindowIsCollection(selection);
    if (!allowed) {
        pausePostChecks();
        return;
    }
    // A check for this same selection is still running, so timer ticks do not pile up.
    if (m_postRefresh)
        return;
    const CancellationToken cancellation;
    m_postRefresh = cancellation;
    // On the next turn: a change of selection often comes as two notifications (the article
    // closes, then the list changes), and the check is for the list that is then shown.
    QTimer::singleShot(0, this, [this, cancellation, generation = m_postRefreshGeneration] {
        // The check may have been paused between scheduling and this turn. A QCoro task starts
        // when called and runs on without its result being held.
        if (!cancellation.isCancelled())
            runPostCheck(cancellation, generation);
    });
}

// Awaits the check, then clears the running mark if it is still this check's own. Suppose it began
// at generation 4 and a pause raised the count to 5 before another check started: when the old one
// ends, 4 no longer matches and the newer mark stays.
QCoro::Task<void> MainWindowController::runPostCheck(CancellationToken cancellation, quint64 generation)
{
    // The window can be destroyed during the wait, so members are read afterwards only through
    // this pointer.
    QPointer<MainWindowController> self(this);
    try {
        co_await m_environment.checkForNewPosts(QDateTime::currentDateTimeUtc(), cancellation);
    } catch (const std::exception&) {
        // The state reports its own failures.
    }
    if (self && self->m_postRefreshGeneration == generation)
        self->m_postRefresh.reset();
}

void MainWindowController::pausePostChecks()
{
    // Raised even when no check is running, so a check that finishes later can never match the
    // current generation.
    ++m_postRefreshGeneration;
    if (m_postRefresh)
        std::exchange(m_postRefresh, std::nullopt)->cancel();
}

void MainWindowController::syncNavigationIfVisible(double minimumInterval)
{
    // Nothing waits for the result. The interval is passed on to the sync hook; no time is kept
    // here.
    if (m_environment.applicationIsActive() && windowIsOnScreen() && m_environment.hasSession())
        detach(m_environment.syncNavigation(minimumInterval, QDateTime::currentDateTimeUtc()));
}

void MainWindowController::syncNavigationOnReturn()
{
    syncNavigationIfVisible(10);
}

bool MainWindowController::canShowNewPosts() const
{
    // The prompt has the same exclusions as the check: none over an open article, and none for
    // bookmarks or highlights.
    return m_state.hasPendingPosts() && !m_state.selectedItemID() && !mainWindowIsCollection(m_state.selection());
}

void MainWindowController::updateNewPostsPrompt()
{
    m_newPostsButton->setVisible(canShowNewPosts());
    // The size is settled before the move because centring uses the width: in a host 900 wide, a
    // button of 180 lands at 360, 16 below the top.
    m_newPostsButton->adjustSize();
    m_newPostsButton->move((m_collectionHost->width() - m_newPostsButton->width()) / 2, 16);
    // Pages of the host are siblings of the button and could otherwise cover it.
    m_newPostsButton->raise();
}

void MainWindowController::loadNewPosts()
{
    m_state.loadNewPosts();
}
