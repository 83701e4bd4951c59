/*
 * Checks the main window's toolbar and the panes below it: that sections line up with the splitter
 * dividers, that panes keep their place and minimum width, and that titles, icons, tooltips and
 * colours follow the selection and the palette. The tests drive the window through its state, its
 * toggles or real clicks, let it settle, then read geometry, text or pixels back from the widgets.
 * Many run a table of steps in one window, so a step starts from what the previous one left.
 * Requests get prepared answers, which must be given before the matching load is awaited.
 */
#include "UI/MainWindow/MainWindowControllerFixture.h"

#include "Platform/Appearance.h"
#include "Support/DateText.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/MainWindow/ArticleBackButton.h"
#include "UI/MainWindow/BrowseTitleView.h"
#include "UI/MainWindow/ContentHostController.h"
#include "UI/MainWindow/FeedContentSplitView.h"
#include "UI/MainWindow/FeedFilterViewController.h"
#include "UI/MainWindow/FeedSplitViewController.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "UI/MainWindow/ToolbarStrip.h"
#include "UI/Search/ArticleSearchViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QMenu>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTextDocument>

namespace {

using namespace mainwindow_testing;
using state_testing::savedSearch;

// A tooltip as it reads on screen: Qt takes markup wherever the text looks like it.
QString shownToolTip(const QString& tip)
{
    // Plain text is returned untouched, because reading it as HTML could change its spacing. A
    // name put into a tooltip unescaped loses its tags here and so no longer matches the expected
    // text, while an escaped one comes back as it was written.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// Helpers that put toolbar items and splitter dividers into one coordinate system, the toolbar
// strip's, and that read a title as the person sees it.
class MainWindowToolbarTest : public MainWindowTest {
protected:
    QRect itemGeometry(const QString& identifier) const
    {
        QWidget* item = window->toolbarItemView(identifier);
        // An expectation and not an assertion, because a gtest ASSERT cannot be used in a function
        // that returns a value. A missing item is reported and yields an empty rectangle, so the
        // caller goes on without touching a null pointer.
        EXPECT_NE(item, nullptr) << identifier.toStdString();
        return item ? item->geometry() : QRect();
    }

    // Where the first divider of `splitter` is, in the toolbar strip's coordinates.
    int dividerX(QSplitter* splitter) const
    {
        // The strip is found as the search item's parent. Item geometries are relative to it, so a
        // divider must be mapped into it before the two can be compared.
        QWidget* strip = window->toolbarItemView(QStringLiteral("search"))->parentWidget();
        // QSplitter's handle 0 is always hidden; handle 1 is the one between the first two panes.
        QSplitterHandle* handle = splitter->handle(1);
        // The mapping goes through global coordinates because strip and splitter lie in different
        // branches of the window. The middle of the handle is used, so its width does not shift
        // the result to one side.
        return strip->mapFromGlobal(handle->mapToGlobal(QPoint(handle->width() / 2, 0))).x();
    }

    // The browse toolbar's items are whole, in order, and its sections end at the dividers
    // below them, or just short of the items after them where a divider is out of reach.
    void expectInStep(const char* step) const
    {
        SCOPED_TRACE(step);
        const int spacing = ToolbarStrip::itemSpacing;
        const QWidget* strip = window->toolbarItemView(QStringLiteral("search"))->parentWidget();
        const QStringList order {QStringLiteral("sidebar"), QStringLiteral("addNew"), QStringLiteral("browseTitle"),
            QStringLiteral("search"), QStringLiteral("filters")};
        // Starting at -1 lets the first item begin at 0. QRect's right() is the last pixel inside,
        // so an item ending at 29 and the next one starting at 30 touch without overlapping and
        // pass.
        int previousRight = -1;
        for (const QString& identifier : order) {
            const QRect item = itemGeometry(identifier);
            EXPECT_GT(item.left(), previousRight) << identifier.toStdString();
            EXPECT_LT(item.right(), strip->width()) << identifier.toStdString();
            previousRight = item.right();
        }
        const QRect addNew = itemGeometry(QStringLiteral("addNew"));
        const QRect title = itemGeometry(QStringLiteral("browseTitle"));
        // The title starts after whichever lies further right, the sidebar's divider or the add
        // button. With the divider at 240 and the button ending at 80 it is 240; with the sidebar
        // hidden and the divider near 0 it is 80.
        const int titleStart = std::max(dividerX(window->splitView()), addNew.right());
        EXPECT_GE(title.left(), titleStart);
        // Two item spacings of slack are allowed, plus one pixel because addNew.right() is the
        // button's last pixel and not the one after it.
        EXPECT_LE(title.left(), titleStart + 2 * spacing + 1);

        const QRect search = itemGeometry(QStringLiteral("search"));
        const QRect filters = itemGeometry(QStringLiteral("filters"));
        // The mirror image on the other side: the search ends at the divider before the filters
        // pane or one spacing before the filters button, whichever comes first. With the pane
        // hidden the divider moves to the far right, and the button decides.
        const int listEnd = std::min(dividerX(window->browseSplitViewController()->splitView()), filters.left() - spacing);
        EXPECT_LE(search.right(), listEnd);
        // The search must also reach close to that end, within two spacings, so a search field
        // left behind after a resize fails as well as one that runs over.
        EXPECT_GE(search.right(), listEnd - 2 * spacing);
    }

    // The shown text of the browse title's label.
    QString shownTitle(const BrowseTitleView& view) const
    {
        const AntialiasedLabel* label = view.title();
        // A plain-text label shows its text literally, tags included. Otherwise the text goes
        // through a document, which gives the words without their markup.
        if (label->textFormat() == Qt::PlainText)
            return label->text();
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
};

// Geometry

TEST_F(MainWindowToolbarTest, SectionsFollowTheDividersThroughResizesAndToggles)
{
    open();
    state->setSelection(SidebarSelection::channel(3));
    settle();
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // Each step builds on the one before: a toggle shows a pane only because an earlier step hid
    // it. The resizes in between check that the sections also follow while a pane is collapsed,
    // and the last step takes the tightest fit with both panes shown.
    const std::vector<Step> steps {
        {"window made smaller", [&] { resizeWindow(QSize(900, 600)); }},
        {"window made larger", [&] { resizeWindow(QSize(1400, 900)); }},
        {"sidebar hidden", [&] { window->toggleSidebar(); }},
        {"window resized without sidebar", [&] { resizeWindow(QSize(1200, 800)); }},
        {"sidebar shown", [&] { window->toggleSidebar(); }},
        {"filters hidden", [&] { window->toggleFilters(); }},
        {"window resized without filters", [&] { resizeWindow(QSize(1000, 700)); }},
        {"filters shown", [&] { window->toggleFilters(); }},
        {"smallest window", [&] { resizeWindow(window->minimumSize()); }},
    };
    for (const Step& step : steps) {
        step.act();
        settle();
        expectInStep(step.name);
    }
}

// Each view has a toolbar of its own, with items of other heights (the home tabs, the back
// button, the highlights button and its badge); the panes below must not move between them.
TEST_F(MainWindowToolbarTest, ThePanesStayInPlaceWhenTheToolbarChanges)
{
    open();
    settle();
    // Measured in the view the window opens with, and kept as the reference for every view that
    // follows.
    const int top = window->splitView()->mapTo(window.get(), QPoint()).y();
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The article is opened over the channel and closed again by the next step, so the list's
    // toolbar is checked both before and after reading.
    const std::vector<Step> steps {
        {"a channel", [&] { state->setSelection(SidebarSelection::channel(3)); }},
        {"an article", [&] { openArticle(post(7)); }},
        {"back to the list", [&] { state->closeArticle(); }},
        {"the front page", [&] { state->setSelection(SidebarSelection::frontPage()); }},
    };
    for (const Step& step : steps) {
        step.act();
        settle();
        EXPECT_EQ(window->splitView()->mapTo(window.get(), QPoint()).y(), top) << step.name;
    }
}

// At the narrowest the window goes, every pane it shows is whole: the window is as wide as the
// shown panes' minimums need (the reader beside its side pane needs more than the list), and
// no wider once a pane is collapsed.
TEST_F(MainWindowToolbarTest, EveryShownPaneIsWholeInTheNarrowestWindow)
{
    open();
    // The minimum while browsing, before any step. Later steps compare the window's width with
    // this value.
    const int smallest = window->minimumWidth();
    QSplitter* browse = window->browseSplitViewController()->splitView();
    QSplitter* article = window->articleSplitViewController()->splitView();
    // The inner splitter is the one the content host shows during the step. The flag says whether
    // the window can shrink to the browsing minimum; where it is false, the width must differ from
    // it.
    struct Step {
        const char* name;
        std::function<void()> act;
        QSplitter* inner;
        bool atTheSmallest;
    };
    // The toggles depend on the order of the steps, as each pair hides a pane and brings it back.
    // Widening the sidebar must not keep the window wide: its minimum follows from what the panes
    // need, not from their present sizes.
    const std::vector<Step> steps {
        {"browsing", [] {}, browse, true},
        {"the sidebar at its widest", [&] { window->splitView()->setSizes({340, window->width()}); }, browse, true},
        {"reading", [&] { openArticle(post(7)); }, article, false},
        {"reading without the side pane", [&] { window->toggleArticles(); }, article, true},
        {"the side pane back", [&] { window->toggleArticles(); }, article, false},
        {"reading without the sidebar", [&] { window->toggleSidebar(); }, article, true},
        {"the sidebar back", [&] { window->toggleSidebar(); }, article, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        settle();
        // Resized only after the step has settled, because opening an article or toggling a pane
        // changes the minimum size itself.
        window->resize(window->minimumSize());
        // Until then the content host slides what it shows in.
        ASSERT_TRUE(testing_support::waitUntil([&] { return !window->contentHost()->isSliding(); }));
        settle();
        EXPECT_EQ(window->width() == smallest, step.atTheSmallest) << window->width();
        // Each shown pane at its minimum or wider, whole within what holds it and clear of the
        // pane before it.
        const auto inWindow = [&](const QWidget* widget) {
            return QRect(widget->mapTo(window.get(), QPoint()), widget->size());
        };
        // The outer splitter is held by the window's central widget and the inner one by the
        // content host, so each is checked against its own holder. All rectangles are in window
        // coordinates, which makes them comparable across the nesting.
        for (QSplitter* splitter : {window->splitView(), step.inner}) {
            const QRect holder = inWindow(splitter == step.inner ? static_cast<QWidget*>(window->contentHost()) : window->centralWidget());
            const QList<int> sizes = splitter->sizes();
            int previousRight = -1;
            for (int index = 0; index < splitter->count(); ++index) {
                const QWidget* pane = splitter->widget(index);
                // sizes() gives 0 for a collapsed pane. It is not on screen, so it need not meet
                // its minimum or lie clear of its neighbour.
                if (sizes[index] == 0)
                    continue;
                const QRect shown = inWindow(pane);
                EXPECT_GE(pane->width(), pane->minimumWidth()) << pane->metaObject()->className();
                EXPECT_TRUE(holder.contains(shown)) << pane->metaObject()->className();
                EXPECT_GT(shown.left(), previousRight) << pane->metaObject()->className() << " lies over the pane before it";
                previousRight = shown.right();
            }
        }
    }
}

TEST_F(MainWindowToolbarTest, HiddenFiltersComeBackWithTheirButton)
{
    open();
    QSplitter* browse = window->browseSplitViewController()->splitView();
    window->toggleFilters();
    settle();
    // Index 1 is the filters pane. The assertion makes sure it is really hidden, so that the click
    // below is what brings it back.
    ASSERT_EQ(browse->sizes().value(1), 0);

    auto* filters = qobject_cast<QAbstractButton*>(window->toolbarItemView(QStringLiteral("filters")));
    ASSERT_NE(filters, nullptr);
    EXPECT_TRUE(filters->isVisible());
    EXPECT_LE(filters->geometry().right(), filters->parentWidget()->width());
    filters->click();
    settle();
    // At least the pane's minimum, so that coming back as a thin strip does not count.
    EXPECT_GE(browse->sizes().value(1), window->feedFilterViewController()->minimumWidth());
}

// Destroying the window and opening another stands in for quitting and launching again. Each pane
// is taken through both directions, hidden and then shown.
TEST_F(MainWindowToolbarTest, TheSidebarAndFiltersAreShownAtTheNextLaunchAsTheyWereLeft)
{
    struct Case {
        const char* pane;
        // A function and not a stored pointer, because the window and its splitters are replaced
        // several times within a case.
        std::function<QSplitter*()> splitter;
        std::function<void()> toggle;
    };
    const std::vector<Case> cases {
        {"sidebar", [&] { return window->splitView(); }, [&] { window->toggleSidebar(); }},
        {"filters", [&] { return window->browseSplitViewController()->splitView(); }, [&] { window->toggleFilters(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pane);
        open();
        test.toggle();
        window.reset();
        open();
        // The sidebar is the first pane of its splitter and the filters are the second of theirs.
        // The product is 0 if either pane is collapsed, so one check serves both: sizes 0 and 900
        // give 0, while 240 and 660 give 158400.
        EXPECT_EQ(test.splitter()->sizes().value(0) * test.splitter()->sizes().value(1), 0) << "hidden";
        // Toggled back in the reopened window, which also leaves the pane shown for the next case.
        test.toggle();
        window.reset();
        open();
        EXPECT_GT(test.splitter()->sizes().value(0) * test.splitter()->sizes().value(1), 0) << "shown";
        window.reset();
    }
}

TEST_F(MainWindowToolbarTest, ALineSetsTheSidebarOffFromTheContent)
{
    open();
    auto* split = qobject_cast<FeedContentSplitView*>(window->splitView());
    ASSERT_NE(split, nullptr);
    QSplitterHandle* handle = split->handle(1);
    // The handle is drawn by itself into an image, and its middle pixel is compared with the
    // divider colour. Using rgb() leaves alpha out of the comparison.
    const QImage drawn = handle->grab().toImage();
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2).rgb(), split->dividerColor().rgb());
}

// The palette is switched for the whole application while the window is open, so widgets that
// worked out their colours at creation must take new ones. Switching back must restore the first
// colours exactly.
TEST_F(MainWindowToolbarTest, TheWindowAndItsToolbarFollowASwitchToDark)
{
    open();
    // The fill of the home tab that is not selected, clear of its border.
    const auto unselectedTab = [&] {
        SegmentedControl* tabs = window->homeTabs();
        // With two tabs, 1 minus the selected index is the other one: 0 gives 1 and 1 gives 0. The
        // tab is looked up and drawn afresh on each call.
        QAbstractButton* segment = tabs->segment(1 - tabs->selectedSegment());
        return segment->grab().toImage().pixelColor(3, segment->height() / 2);
    };
    const QColor lightTab = unselectedTab();
    // Kept so that it can be put back at the end; the palette belongs to the application and would
    // otherwise stay dark for later tests in the same process.
    const QPalette light = QGuiApplication::palette();
    QGuiApplication::setPalette(Appearance::palette(true, light));
    settle();
    // Lightness runs from 0 to 255, so below 128 is the darker half. The test asks for a dark fill
    // without tying itself to one shade.
    EXPECT_LT(unselectedTab().lightness(), 128) << "was " << lightTab.name().toStdString();
    const QColor dark = Theme::appBackground().resolve(true);
    EXPECT_EQ(window->palette().color(QPalette::Window), dark);
    EXPECT_EQ(window->toolbar()->palette().color(QPalette::Window), dark);
    // The add button (it opens a menu) is drawn as the sidebar button beside it is, not in the
    // colours it was made with.
    const auto face = [&](const QString& identifier) {
        QWidget* button = window->toolbarItemView(identifier);
        return button->grab().toImage().pixelColor(button->width() / 2, 3);
    };
    EXPECT_EQ(face(QStringLiteral("addNew")), face(QStringLiteral("sidebar")));
    QGuiApplication::setPalette(light);
    settle();
    EXPECT_EQ(window->palette().color(QPalette::Window), Theme::appBackground().resolve(light));
    EXPECT_EQ(unselectedTab(), lightTab);
}

TEST_F(MainWindowToolbarTest, TheAddButtonOffersAFeedOrAChannelBelowIt)
{
    open();
    auto* add = qobject_cast<QAbstractButton*>(window->toolbarItemView(QStringLiteral("addNew")));
    ASSERT_NE(add, nullptr);
    add->click();
    // The menu is looked for as the active popup and waited for, since it need not be open by the
    // time click() returns.
    ASSERT_TRUE(testing_support::waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList {QStringLiteral("Feed…"), QStringLiteral("Channel…")}));
    // Below the button; the screen's edge may move it sideways.
    EXPECT_EQ(menu->pos().y(), add->mapToGlobal(QPoint(0, add->height())).y());
    // Closed by hand, because an open popup would go on taking the input meant for other widgets.
    menu->close();
}

// Faces

TEST_F(MainWindowToolbarTest, TitleSearchAndTabsShareTheControlFont)
{
    open();
    ASSERT_NE(window->homeTabs(), nullptr);
    // QFontInfo tells which font is really used after matching, not which was asked for, so the
    // comparison holds for what is drawn even where a requested family is not installed.
    const QFontInfo title(window->browseTitle()->title()->font());
    const QFontInfo search(window->toolbarItemView(QStringLiteral("search"))->font());
    const QFontInfo tabs(window->homeTabs()->segment(0)->font());
    for (const QFontInfo* face : {&search, &tabs}) {
        EXPECT_EQ(face->family(), title.family());
        EXPECT_EQ(face->pixelSize(), title.pixelSize());
    }
    // The theme's font goes through QFontInfo too, so both sizes have been resolved in the same
    // way.
    EXPECT_EQ(title.pixelSize(), QFontInfo(Theme::ui(Theme::controlFontSize)).pixelSize());
}

// Titles

TEST_F(MainWindowToolbarTest, TheBrowseTitleNamesEverySelection)
{
    // The two listed channels differ in being public or not, which decides between the group and
    // the hash symbol.
    Channel publicChannel = channel(3, true, QStringLiteral("Open channel"));
    publicChannel.isPublic = true;
    Feed site = feed(9, 3, QStringLiteral("Morning Brief"));
    // A loopback port nobody listens on: the favicon fails at once, without leaving the machine.
    site.url = QStringLiteral("http://127.0.0.1:9/blog/feed.xml");
    // A relative address, resolved against the feed's own: favicon.ico beside /blog/feed.xml
    // becomes /blog/favicon.ico, which the feed case expects.
    site.faviconURL = QStringLiteral("favicon.ico");
    SavedSearch narrowed = savedSearch(5, QStringLiteral("rust"));
    // Same kind of search, but with the library scope, which changes the words after the query
    // from all of Quenlark to the person's own channels and feeds.
    SavedSearch wide = savedSearch(6, QStringLiteral("go"));
    wide.scope = QStringLiteral("library");
    open();
    loadNavigation({publicChannel, channel(4, false, QStringLiteral("Closed"))}, {site});
    {
        // The order matters: loading first makes the request, then the newest request is answered,
        // and only then is the result awaited. Awaiting first would wait for an answer that nobody
        // has given yet.
        auto loading = state->loadSavedSearches();
        savedSearchListAnswers.succeed(savedSearchListAnswers.count() - 1, SavedSearchList {{narrowed, wide}});
        testing_support::await(std::move(loading));
    }
    SavedSearchFeed match;
    match.id = 9;
    match.title = QStringLiteral("Morning Brief");

    const QString today = DateText::masthead(QDateTime::currentDateTime());
    // A case expects a symbol, a favicon or neither. An empty optional is compared as well, so a
    // title that keeps the icon of the previous selection fails.
    struct Case {
        const char* name;
        SidebarSelection selection;
        QString title;
        std::optional<AppIcon> symbol;
        std::optional<QUrl> favicon;
        QString toolTip;
    };
    // The fallbacks are covered beside the normal names: channel 8 is not loaded and reads Channel
    // without an icon, feed 77 is not in the answered feed list so the search names the whole of
    // Quenlark, and search 7 is not loaded and reads Saved search.
    const std::vector<Case> cases {
        {"front page", SidebarSelection::frontPage(), today, AppIcon::quenlark, std::nullopt, today},
        {"latest", SidebarSelection::latest(), today, AppIcon::quenlark, std::nullopt, today},
        {"bookmarks", SidebarSelection::bookmarks(), QStringLiteral("Bookmarks"), AppIcon::bookmark, std::nullopt,
            QStringLiteral("Bookmarks")},
        {"highlights", SidebarSelection::highlights(std::nullopt), QStringLiteral("Highlights"), AppIcon::highlight,
            std::nullopt, QStringLiteral("Highlights")},
        {"public channel", SidebarSelection::channel(3), QStringLiteral("Open channel"), AppIcon::group, std::nullopt,
            QStringLiteral("Open channel")},
        {"private channel", SidebarSelection::channel(4), QStringLiteral("Closed"), AppIcon::hash, std::nullopt,
            QStringLiteral("Closed")},
        {"unknown channel", SidebarSelection::channel(8), QStringLiteral("Channel"), std::nullopt, std::nullopt,
            QStringLiteral("Channel")},
        {"feed", SidebarSelection::feed(3, 9), QStringLiteral("Morning Brief"), std::nullopt,
            QUrl(QStringLiteral("http://127.0.0.1:9/blog/favicon.ico")), QStringLiteral("Morning Brief")},
        {"search narrowed to a feed", SidebarSelection::savedSearch(5, 9), QStringLiteral("rust in Morning Brief"),
            AppIcon::searchAlt, std::nullopt, QStringLiteral("rust in Morning Brief")},
        {"search narrowed to an unlisted feed", SidebarSelection::savedSearch(5, 77),
            QStringLiteral("rust in all of Quenlark"), AppIcon::searchAlt, std::nullopt,
            QStringLiteral("rust in all of Quenlark")},
        {"search in the library", SidebarSelection::savedSearch(6, std::nullopt),
            QStringLiteral("go in your channels and feeds"), AppIcon::searchAlt, std::nullopt,
            QStringLiteral("go in your channels and feeds")},
        {"search not loaded", SidebarSelection::savedSearch(7, std::nullopt), QStringLiteral("Saved search"),
            AppIcon::searchAlt, std::nullopt, QStringLiteral("Saved search")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Counted before the selection changes, since only some selections ask for a feed list. A
        // higher count afterwards means this case made a request, and it also guarantees that
        // count() - 1 is a valid index.
        const size_t feedLists = savedSearchFeedAnswers.count();
        state->setSelection(test.selection);
        settle();
        if (savedSearchFeedAnswers.count() > feedLists)
            savedSearchFeedAnswers.succeed(savedSearchFeedAnswers.count() - 1, {match});
        // The first settling lets the request go out; this one lets its answer reach the title.
        settle();
        const BrowseTitleView* title = window->browseTitle();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(shownTitle(*title), test.title);
        EXPECT_EQ(shownToolTip(title->toolTip()), test.toolTip);
        EXPECT_EQ(title->symbol(), test.symbol);
        EXPECT_EQ(title->iconURL(), test.favicon);
    }
}

TEST_F(MainWindowToolbarTest, TheBackButtonNamesWhereItLeadsInPlainText)
{
    // The name is full of tags and an ampersand on purpose. Wherever it is taken for markup, the
    // tags vanish from the shown text and the comparison fails.
    Channel marked = channel(3, true, QStringLiteral("<b>x</b><img src=x> & co"));
    marked.isPublic = true;
    Feed site = feed(40, 3, QStringLiteral("Site <i>feed</i>"));
    site.faviconURL = QStringLiteral("http://127.0.0.1:9/icon.png");
    open();
    loadNavigation({marked}, {site});
    {
        auto loading = state->loadSavedSearches();
        savedSearchListAnswers.succeed(savedSearchListAnswers.count() - 1,
            SavedSearchList {{savedSearch(5, QStringLiteral("a <query>"))}});
        testing_support::await(std::move(loading));
    }
    // An article without a feed title, for the case where the badge has no name to show and falls
    // back to the word Feed.
    FeedItem stray = post(7, 99);
    stray.feedTitle = std::nullopt;

    // Badge and destination are separate because they can differ. For the unknown channel the
    // badge shows the feed's title while the label says Back to Channel; for a site's bookmarks
    // they are Feed and Bookmarks.
    struct Case {
        const char* name;
        SidebarSelection selection;
        FeedItem item;
        QString badge;
        std::optional<AppIcon> symbol;
        QString destination;
    };
    const std::vector<Case> cases {
        {"channel", SidebarSelection::channel(3), post(7), marked.name, AppIcon::group, marked.name},
        {"saved search", SidebarSelection::savedSearch(5, std::nullopt), post(7), QStringLiteral("a <query>"),
            AppIcon::searchAlt, QStringLiteral("a <query>")},
        {"front page", SidebarSelection::frontPage(), post(7), QStringLiteral("Your front page"), AppIcon::quenlark,
            QStringLiteral("Your front page")},
        {"latest", SidebarSelection::latest(), post(7), QStringLiteral("Latest posts"), AppIcon::news,
            QStringLiteral("Latest posts")},
        {"highlights", SidebarSelection::highlights(std::nullopt), post(7), QStringLiteral("Highlights"),
            AppIcon::highlight, QStringLiteral("Highlights")},
        {"feed", SidebarSelection::feed(3, 40), post(7), site.title, std::nullopt, site.title},
        {"unknown channel", SidebarSelection::channel(8), post(7), site.title, std::nullopt, QStringLiteral("Channel")},
        {"a site's bookmarks, feed unknown", SidebarSelection::bookmarkSite(QStringLiteral("s")), stray,
            QStringLiteral("Feed"), std::nullopt, QStringLiteral("Bookmarks")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The article of the previous case is closed before the selection changes, so each button
        // is checked for an article opened from this case's own list.
        state->closeArticle();
        state->setSelection(test.selection);
        settle();
        openArticle(test.item);
        ArticleBackButton* back = window->articleBackButton();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(shownTitle(*back->badge()), test.badge);
        EXPECT_EQ(back->badge()->symbol(), test.symbol);
        const QString label = QStringLiteral("Back to ") + test.destination;
        EXPECT_EQ(back->accessibleName(), label);
        // The tooltip is the accessible name followed by the shortcut, read as it appears on
        // screen; the accessible name is compared raw, so it must hold no escapes.
        EXPECT_EQ(shownToolTip(back->toolTip()), label + QStringLiteral(" (Ctrl+[)"));
    }
}

TEST_F(MainWindowToolbarTest, SavedSearchChangesRenameOnlyTheirOwnTitles)
{
    open();
    // Loads the list again with the same search id and another query, which to the window is a
    // rename. The answer is given before the await, and the settling lets titles follow.
    const auto load = [&](const QString& query) {
        auto loading = state->loadSavedSearches();
        savedSearchListAnswers.succeed(savedSearchListAnswers.count() - 1, SavedSearchList {{savedSearch(5, query)}});
        testing_support::await(std::move(loading));
        settle();
    };
    load(QStringLiteral("first"));
    state->setSelection(SidebarSelection::savedSearch(5, std::nullopt));
    settle();
    openArticle(post(7));
    load(QStringLiteral("renamed"));
    // The article stayed open during the reload, so the button on screen must have been updated
    // without the list being visited again.
    EXPECT_EQ(window->articleBackButton()->accessibleName(), QStringLiteral("Back to renamed"));

    state->closeArticle();
    settle();
    EXPECT_EQ(shownTitle(*window->browseTitle()), QStringLiteral("renamed in all of Quenlark"));
    state->setSelection(SidebarSelection::channel(3));
    settle();
    const QString channelTitle = shownTitle(*window->browseTitle());
    load(QStringLiteral("again"));
    // With a channel selected, a renamed search must leave the title alone.
    EXPECT_EQ(shownTitle(*window->browseTitle()), channelTitle);
}

// The search sheet

TEST_F(MainWindowToolbarTest, TheSearchKeyClosesTheOpenSheet)
{
    open();
    window->search();
    QPointer<ArticleSearchViewController> sheet = window->searchViewController();
    ASSERT_TRUE(sheet);
    sheet->activateWindow();
    // Keyboard shortcuts depend on the active window and on focus, so the key is sent only once
    // the sheet is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // Typed where the person types: in the sheet's search field.
    QTest::keyClick(sheet->focusWidget() ? sheet->focusWidget() : sheet.data(), Qt::Key_K, Qt::ControlModifier);
    settle();
    // The same key that opens search has closed it, and the window no longer hands out a sheet.
    EXPECT_EQ(window->searchViewController(), nullptr);
}

} // namespace
