// The window's toolbar: the items of each mode, the factory that builds them and the rebuild
// with its transition.

#include "UI/MainWindow/MainWindowController.h"

#include "Platform/Widgets/SharePicker.h"
#include "State/AppState.h"
#include "Support/AppConfig.h"
#include "Support/Theme.h"
#include "UI/Collections/HighlightToolbarButton.h"
#include "UI/Foundation/TemplateIconEngine.h"
#include "UI/Foundation/ThemeColors.h"
#include "UI/MainWindow/ArticleBackButton.h"
#include "UI/MainWindow/BrowseTitleView.h"
#include "UI/MainWindow/ContentHostController.h"
#include "UI/MainWindow/FeedContentSplitView.h"
#include "UI/MainWindow/FeedSplitViewController.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "UI/MainWindow/ToolbarStrip.h"
#include "UI/MainWindow/ToolbarTransition.h"
#include "UI/Reader/ReaderViewController.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/SidebarViewController.h"

#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// Placeholders in the item list. configureToolbar() turns them into separators tied to a split
// view and doesn't pass them to toolbarItem().
const QString toolbarSidebarTracking = QStringLiteral("sidebarTracking");
const QString toolbarListTracking = QStringLiteral("listTracking");
const QString toolbarArticleTracking = QStringLiteral("articleTracking");

// The function-local static is built on the first call and lives until the program ends, so the
// returned reference stays valid.
const DynamicColor& toolbarDestructiveTint()
{
    static const DynamicColor red(QStringLiteral("toolbarDestructive"), QColor(0xFF, 0x3B, 0x30), QColor(0xFF, 0x45, 0x3A));
    return red;
}

} // namespace

// Lists the toolbar from left to right for the current mode; configureToolbar() builds exactly
// this sequence. The mode flags therefore have to be up to date before a rebuild.
QStringList MainWindowController::toolbarDefaultItemIdentifiers() const
{
    // Shared by both modes: the controls above the sidebar, closed by the separator that tracks
    // its edge.
    QStringList identifiers {QStringLiteral("sidebar"), flexibleSpace, QStringLiteral("addNew"), toolbarSidebarTracking};
    // One place holds either the remove button or the share button, depending on whether the open
    // article is a bookmark. updateShareButton() has nothing to do when no share button was built.
    if (m_isReading) {
        identifiers << QStringLiteral("back") << QStringLiteral("highlights") << flexibleSpace << QStringLiteral("mode")
                    << flexibleSpace << QStringLiteral("openInBrowser")
                    << (isReadingBookmark() ? QStringLiteral("removeBookmark") : QStringLiteral("share"))
                    << toolbarArticleTracking << QStringLiteral("articles");
        return identifiers;
    }
    identifiers << QStringLiteral("browseTitle") << flexibleSpace;
    // The tabs bring a flexible space of their own. At home the order is title, space, tabs,
    // space, search; elsewhere it is title, space, search, and the single space alone separates
    // the two ends.
    if (!m_isBookmarks && m_isHome)
        identifiers << QStringLiteral("homeTabs") << flexibleSpace;
    identifiers << QStringLiteral("search") << toolbarListTracking << QStringLiteral("filters");
    return identifiers;
}

// Makes the plain icon buttons, which differ only in texts, icon and the method a click calls. The
// button is returned without a parent, so the caller has to place it in the strip.
QWidget* MainWindowController::toolbarButton(const QString& label, const QString& tooltip, const QIcon& icon,
    void (MainWindowController::*action)())
{
    auto* button = new QToolButton;
    button->setIcon(icon);
    button->setIconSize(QSize(18, 18));
    // An icon-only button has no text for assistive technology to read, so the name is given
    // explicitly.
    button->setAccessibleName(label);
    button->setToolTip(tooltip);
    button->setAutoRaise(false);
    connect(button, &QToolButton::clicked, this, action);
    return button;
}

// Builds a new widget on each call and wires its signals to this controller. Where a later update
// must reach the widget, the pointer is stored in a member before the matching update method runs,
// because those methods return early on a null member. An unknown identifier gives null, which
// configureToolbar() skips.
QWidget* MainWindowController::toolbarItem(const QString& identifier)
{
    const DynamicColor& tint = Theme::gray(11);
    if (identifier == QLatin1String("sidebar"))
        return toolbarButton(tr("Sidebar"), tr("Toggle sidebar"), TemplateIconEngine::icon(AppIcon::dockRight, tint),
            &MainWindowController::toggleSidebar);
    if (identifier == QLatin1String("filters"))
        return toolbarButton(tr("Feed Filters"), tr("Show feed filters"),
            TemplateIconEngine::icon(AppIcon::dockRight, tint), &MainWindowController::toggleFilters);
    if (identifier == QLatin1String("articles"))
        return toolbarButton(tr("Articles"),
            isReadingBookmark() ? tr("Show bookmark navigation") : tr("Show article navigation"),
            TemplateIconEngine::icon(AppIcon::dockRight, tint), &MainWindowController::toggleArticles);
    if (identifier == QLatin1String("openInBrowser"))
        return toolbarButton(tr("Open in Browser"), tr("Open in your browser (Ctrl+Shift+O)"),
            TemplateIconEngine::icon(AppIcon::globe, tint), &MainWindowController::openInBrowser);
    if (identifier == QLatin1String("addNew")) {
        auto* button = new QToolButton;
        button->setIcon(TemplateIconEngine::icon(AppIcon::plus, tint));
        button->setIconSize(QSize(18, 18));
        button->setAccessibleName(tr("Add new"));
        button->setToolTip(tr("Add a feed or channel"));
        // The menu is a child of the button and is destroyed with it when the toolbar is rebuilt.
        // As the receiver in the click connection below, it also ends that connection when it
        // goes.
        auto* menu = new QMenu(button);
        menu->addAction(TemplateIconEngine::icon(AppIcon::rss, tint), tr("Feed…"), this, &MainWindowController::addFeed);
        menu->addAction(TemplateIconEngine::icon(AppIcon::hash, tint), tr("Channel…"), this,
            &MainWindowController::newChannel);
        // Opened by hand: as the button's own menu it would carry an arrow, and the style sheet
        // that hides the arrow would keep the button in the colours of its first appearance.
        connect(button, &QToolButton::clicked, menu,
            [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
        return button;
    }
    if (identifier == QLatin1String("back")) {
        auto* back = new ArticleBackButton;
        // A fallback for the case where updateArticleBackButton() finds no destination; otherwise
        // that method replaces it with "Back to …".
        back->setAccessibleName(tr("Back"));
        connect(back, &QPushButton::clicked, this, &MainWindowController::backToFeed);
        m_articleBackButton = back;
        updateArticleBackButton();
        return back;
    }
    if (identifier == QLatin1String("highlights")) {
        auto* highlights = new HighlightToolbarButton;
        highlights->setAccessibleName(tr("Article Highlights"));
        connect(highlights->button(), &QToolButton::clicked, this, &MainWindowController::toggleHighlights);
        // A rebuilt button starts with the active reader's current count instead of waiting for
        // the next change. The reader is used without a null check, so one must exist whenever
        // this item is requested.
        highlights->setCount(activeReader()->highlightCount());
        m_highlightsButton = highlights;
        return highlights;
    }
    if (identifier == QLatin1String("browseTitle")) {
        auto* title = new BrowseTitleView;
        title->setContentsMargins(10, 0, 0, 0);
        title->setAccessibleName(tr("Current feed or view"));
        m_browseTitle = title;
        // Fills the new view at once; after a rebuild it would otherwise have no content until the
        // next title update.
        updateBrowseTitle();
        return title;
    }
    if (identifier == QLatin1String("homeTabs")) {
        auto* tabs = new SegmentedControl;
        tabs->addSegment(tr("Your front page"));
        tabs->addSegment(tr("Latest posts"));
        // The order of the two segments is a contract with changeHomeView(): 0 is the front page,
        // 1 the latest posts. Selecting from code sends no `activated`, so the state isn't set
        // again from here.
        tabs->setSelectedSegment(m_state.selection().as<SidebarSelection::FrontPage>() ? 0 : 1);
        tabs->setAccessibleName(tr("Front page view"));
        connect(tabs, &SegmentedControl::activated, this, &MainWindowController::changeHomeView);
        m_homeTabs = tabs;
        return tabs;
    }
    if (identifier == QLatin1String("search")) {
        auto* button = new QToolButton;
        button->setText(tr("Search Quenlark…    Ctrl+K"));
        button->setIcon(TemplateIconEngine::icon(AppIcon::search, tint));
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setFont(Theme::ui(Theme::controlFontSize));
        button->setToolTip(tr("Search Quenlark (Ctrl+K)"));
        button->setAccessibleName(tr("Search Quenlark"));
        connect(button, &QToolButton::clicked, this, &MainWindowController::search);
        return button;
    }
    if (identifier == QLatin1String("mode")) {
        auto* mode = new SegmentedControl;
        mode->addSegment(tr("Reader"));
        mode->addSegment(tr("Web"));
        // Segment 0 is the reader and 1 the live page, read from the stored setting so that a
        // rebuilt toolbar shows the mode in force.
        mode->setSelectedSegment(AppConfig::readerMode() == AppConfig::ReaderMode::web ? 1 : 0);
        mode->setAccessibleName(tr("View"));
        mode->setToolTip(tr("Switch between the extracted article and the live page"));
        connect(mode, &SegmentedControl::activated, this, &MainWindowController::modeChanged);
        m_modeSegmentedControl = mode;
        return mode;
    }
    if (identifier == QLatin1String("navigate")) {
        auto* navigate = new SegmentedControl;
        navigate->addSegment(TemplateIconEngine::icon(AppIcon::chevronUp, tint), tr("Previous"));
        navigate->addSegment(TemplateIconEngine::icon(AppIcon::chevronDown, tint), tr("Next"));
        navigate->setAccessibleName(tr("Navigate"));
        navigate->setToolTip(tr("Previous (k) / next (j) article"));
        connect(navigate, &SegmentedControl::activated, this, &MainWindowController::navigateSegment);
        return navigate;
    }
    if (identifier == QLatin1String("removeBookmark")) {
        auto* button = new QPushButton(TemplateIconEngine::icon(AppIcon::trash, toolbarDestructiveTint()), QString());
        button->setIconSize(QSize(18, 18));
        button->setAccessibleName(tr("Remove Bookmark"));
        button->setToolTip(tr("Remove bookmark"));
        connect(button, &QPushButton::clicked, this, &MainWindowController::removeBookmark);
        return button;
    }
    if (identifier == QLatin1String("share")) {
        auto* button = new QToolButton;
        button->setIcon(TemplateIconEngine::icon(AppIcon::share, tint));
        button->setIconSize(QSize(18, 18));
        button->setAccessibleName(tr("Share"));
        // A lambda is needed because share() takes an argument: the button itself, handed on as
        // the picker's anchor.
        connect(button, &QToolButton::clicked, this, [this, button] { share(button); });
        // The tool tip and enabled state are left to updateShareButton(), which needs this
        // pointer.
        m_shareButton = button;
        updateShareButton();
        return button;
    }
    return nullptr;
}

BrowseTitleView* MainWindowController::browseTitle() const
{
    return m_browseTitle;
}

ArticleBackButton* MainWindowController::articleBackButton() const
{
    return m_articleBackButton;
}

HighlightToolbarButton* MainWindowController::highlightsButton() const
{
    return m_highlightsButton;
}

QToolButton* MainWindowController::shareButton() const
{
    return m_shareButton;
}

SegmentedControl* MainWindowController::homeTabs() const
{
    return m_homeTabs;
}

SegmentedControl* MainWindowController::modeSegmentedControl() const
{
    return m_modeSegmentedControl;
}

// Gives null before the first toolbar is built.
QWidget* MainWindowController::toolbarItemView(const QString& identifier) const
{
    return m_toolbarStrip ? m_toolbarStrip->item(identifier) : nullptr;
}

// Replaces the whole toolbar instead of changing its items: build the new one, remove the old one,
// then set focus order and colours. Nothing happens while m_signIn is set. `animated` takes effect
// only if the window is visible.
void MainWindowController::configureToolbar(bool animated)
{
    if (m_signIn)
        return;
    // Has to run while the old toolbar is still in place, as it is removed further down. The
    // position passed is the content host's left edge in window coordinates. When there is nothing
    // to animate, a transition still under way is cancelled.
    if (animated && isVisible())
        m_toolbarTransition->capture(this, m_contentHost->mapTo(this, QPoint()).x());
    else
        m_toolbarTransition->cancel();

    auto* toolbar = new QToolBar;
    toolbar->setObjectName(m_isReading ? QStringLiteral("QuenlarkArticleToolbar") : QStringLiteral("QuenlarkBrowseToolbar"));
    toolbar->setAccessibleName(tr("Toolbar"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Hiding this action keeps the toolbar out of the window's standard menu for showing and
    // hiding toolbars. Together with the settings above, the toolbar can't be moved, floated or
    // dismissed.
    toolbar->toggleViewAction()->setVisible(false);
    auto* strip = new ToolbarStrip;
    // Building an item also points its member at the new widget, so from here on the update
    // methods work on the new toolbar although the old one is still shown. Each separator follows
    // the split view of the pane it borders; for a bookmark that is the bookmark split, not the
    // article split.
    for (const QString& identifier : toolbarDefaultItemIdentifiers()) {
        if (identifier == flexibleSpace)
            strip->addFlexibleSpace();
        else if (identifier == toolbarSidebarTracking)
            strip->addTrackingSeparator(identifier, m_splitView);
        else if (identifier == toolbarListTracking)
            strip->addTrackingSeparator(identifier, m_browseSplit->splitView());
        else if (identifier == toolbarArticleTracking)
            strip->addTrackingSeparator(identifier,
                (isReadingBookmark() ? m_bookmarkSplit : m_articleSplit)->splitView());
        else if (QWidget* item = toolbarItem(identifier))
            strip->addItem(identifier, item);
    }
    toolbar->addWidget(strip);

    // removeToolBar() takes the old bar out of the layout but doesn't delete it. Deletion waits
    // for the event loop, so a button whose click led to this rebuild still exists while its
    // signal is being handled.
    if (m_toolbar) {
        removeToolBar(m_toolbar);
        m_toolbar->deleteLater();
    }
    // Both members must be set before the calls below: placeToolbarInTabOrder() reads the strip
    // without a null check, and updateToolbarAppearance() does nothing without a toolbar.
    m_toolbar = toolbar;
    m_toolbarStrip = strip;
    addToolBar(Qt::TopToolBarArea, toolbar);
    toolbar->show();
    placeToolbarInTabOrder();
    updateToolbarAppearance();
    // Comes last, when the new toolbar is in place and has its colours.
    m_toolbarTransition->animate();
}

// A toolbar built anew joins the end of the window's focus chain; Tab from the sidebar, where the
// keys rest, reaches the toolbar's controls from left to right before the panes below it.
void MainWindowController::placeToolbarInTabOrder()
{
    // The controls are collected first and linked afterwards, because setTabOrder() changes the
    // very chain this loop follows. The walk stops at the first widget outside the strip.
    QWidgetList controls;
    for (QWidget* widget = m_toolbarStrip->nextInFocusChain(); m_toolbarStrip->isAncestorOf(widget);
         widget = widget->nextInFocusChain()) {
        // A bit test, since policies combine flags: StrongFocus contains TabFocus and passes,
        // while ClickFocus and NoFocus don't.
        if (widget->focusPolicy() & Qt::TabFocus)
            controls.append(widget);
    }
    // Each control is placed after the one before it, so controls A, B and C give sidebar, A, B,
    // C. With no controls the chain stays unchanged.
    QWidget* previous = m_sidebar->outlineView();
    for (QWidget* control : std::as_const(controls)) {
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void MainWindowController::updateToolbarAppearance()
{
    if (m_signIn || !m_toolbar)
        return;
    // True only for an article in reader mode; browsing and the web view both take the app's
    // background.
    m_titleBarTransparent = m_isReading && AppConfig::readerMode() == AppConfig::ReaderMode::reader;
    // Over the reader the toolbar takes the reader's page colour, as if the page ran under it.
    static const DynamicColor page(QStringLiteral("readerPage"),
        [](bool, const QPalette& palette) { return palette.color(QPalette::Base); });
    // The colour is set in the palette's Window role, which Qt paints for this widget only with
    // the automatic fill enabled below.
    ThemeColors::set(m_toolbar, QPalette::Window, m_titleBarTransparent ? page : Theme::appBackground());
    m_toolbar->setAutoFillBackground(true);
}

// Only changes the selection in the state; any segment other than 0 means the latest posts.
void MainWindowController::changeHomeView(int segment)
{
    m_state.setSelection(segment == 0 ? SidebarSelection::frontPage() : SidebarSelection::latest());
}

// Fetches the item again at the time of the click and checks it and its address, so it does
// nothing when either is missing, whatever the button shows.
void MainWindowController::share(QWidget* anchor)
{
    const std::optional<FeedItem> item = m_state.selectedItem();
    if (!item)
        return;
    if (const std::optional<QUrl> url = item->shareURL())
        SharePicker::show(*url, anchor);
}
