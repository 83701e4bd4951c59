/*
 * Drives a shown main window through signing in and out, choosing lists, reading and resizing, and
 * asserts on its panes, toolbar, commands and post checks. A test usually calls `open()`, changes
 * the shared `state` or one of the fixture's flags, then calls `settle()` so that queued work runs
 * before it looks at the window. The flags `signedIn` and `active` are read through callbacks, so
 * changing one after `open()` is followed by the notification or application signal that makes the
 * window ask again. Post checks started by the window stay unanswered until a test releases them
 * through `checkAnswers`, which lets the tests decide the order in which checks end.
 */
#include "UI/MainWindow/MainWindowControllerFixture.h"

#include "support/RecordJSON.h"

#include "Platform/UserDefaults.h"
#include "Support/CommandNames.h"
#include "Support/NotificationNames.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/Articles/NewPostsButton.h"
#include "UI/Collections/ArticleHighlightsPopover.h"
#include "UI/Collections/ArticleHighlightsTableView.h"
#include "UI/Collections/BookmarksViewController.h"
#include "UI/Collections/HighlightToolbarButton.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/MainWindow/ContentHostController.h"
#include "UI/MainWindow/FeedContentSplitView.h"
#include "UI/MainWindow/FeedSplitViewController.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "UI/Reader/PinnedVideoController.h"
#include "UI/Reader/ReaderViewController.h"
#include "UI/Search/ArticleSearchViewController.h"
#include "UI/SignIn/SignInMosaicView.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/SidebarViewController.h"
#include "UI/SignIn/SignInViewController.h"

#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QSplitter>
#include <QTemporaryDir>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace mainwindow_testing;

// One toolbar holds this identifier several times, so the expected lists repeat it and the lookup
// of item views leaves it out.
const QString flex = MainWindowController::flexibleSpace;

// Title and address are derived from the slug, so two calls with the same slug describe the same
// bookmark: "b1" gives the title "Bookmark b1".
Bookmark bookmark(const QString& slug)
{
    Bookmark value;
    value.slug = slug;
    value.title = QStringLiteral("Bookmark %1").arg(slug);
    value.url = QStringLiteral("https://example.test/%1").arg(slug);
    return value;
}

// Sign-in swap

TEST_F(MainWindowTest, SignedOutShowsTheSignInScreenWithoutToolbarAndDisablesEveryCommand)
{
    // Cleared before `open()`, because no notification follows here: the window has to find the
    // missing session while it is built and started.
    signedIn = false;
    open();

    ASSERT_NE(window->signInViewController(), nullptr);
    EXPECT_EQ(window->centralWidget(), window->signInViewController());
    // The single entry is the one tile that the fixture's `cachedShowcaseTiles` returns.
    EXPECT_EQ(window->signInViewController()->mosaic()->entries().size(), 1u);
    EXPECT_EQ(window->toolbar(), nullptr);
    EXPECT_TRUE(window->isTitleBarTransparent());
    // `enabled()` asks `validateCommand` with a scratch action, so the commands are queried here
    // and not run.
    for (const QString& command : {CommandName::showReaderMode, CommandName::showWebMode, CommandName::refresh,
             CommandName::search, CommandName::toggleSidebar, CommandName::markAllRead})
        EXPECT_FALSE(enabled(command)) << command.toStdString();
}

// Signs in while the window is already open, so the panes have to replace the sign-in screen
// inside the same window instead of in a new one.
TEST_F(MainWindowTest, SigningInSwapsInThePanesInTheSameFrameAndStartsLoading)
{
    signedIn = false;
    open();
    const QRect frame = window->geometry();
    // Counted before signing in, so that the later comparison shows a request made by the swap and
    // not one left from opening the window.
    const size_t channelCalls = navigation.channelsCall.calls.size();

    signedIn = true;
    // The effect is looked at with no turn of the event loop in between, so the panes must be
    // swapped in while `post()` is still running.
    NotificationCenter::shared().post(NotificationName::authStateChanged);
    // Looked at before the event loop runs again: the fade lasts a quarter second, which a
    // slow turn of the loop can outlast.
    EXPECT_NE(window->splitView()->graphicsEffect(), nullptr) << "the panes fade in";
    settle();

    EXPECT_EQ(window->signInViewController(), nullptr);
    EXPECT_EQ(window->centralWidget(), window->splitView());
    EXPECT_EQ(window->geometry(), frame);
    EXPECT_EQ(toolbarName(), QStringLiteral("QuenlarkBrowseToolbar"));
    EXPECT_GT(navigation.channelsCall.calls.size(), channelCalls);
    EXPECT_TRUE(enabled(CommandName::showReaderMode));
}

// Starts from channel 3 with the search open, so that both the reset of the selection and the
// closing of the sheet can be seen.
TEST_F(MainWindowTest, SigningOutClosesTheSearchResetsTheStateAndShowsTheSignInScreen)
{
    open();
    state->setSelection(SidebarSelection::channel(3));
    settle();
    window->search();
    QPointer<ArticleSearchViewController> sheet = window->searchViewController();
    ASSERT_TRUE(sheet);
    std::vector<bool> closes;
    // The window's own handler is kept and called from the replacement. Without that call the test
    // would record the close but cut the window off from it.
    const auto original = sheet->onClose;
    sheet->onClose = [&closes, original](bool byUser) {
        closes.push_back(byUser);
        original(byUser);
    };

    signedIn = false;
    NotificationCenter::shared().post(NotificationName::authStateChanged);
    settle();

    // Exactly one close is expected, and it is reported with `true` although the sign-out caused
    // it.
    EXPECT_EQ(closes, std::vector<bool> {true});
    EXPECT_EQ(window->searchViewController(), nullptr);
    EXPECT_EQ(state->selection(), SidebarSelection::frontPage()) << "the state was reset";
    ASSERT_NE(window->signInViewController(), nullptr);
    EXPECT_EQ(window->toolbar(), nullptr);
}

// A session is stored in both passes, so the sign-in screen can come from the preview flag alone.
// The local build honours the flag and the production build ignores it.
TEST_F(MainWindowTest, ThePreviewFlagShowsTheSignInScreenOnlyOutsideProductionBuilds)
{
    struct Case {
        const char* channel;
        bool showsSignIn;
    };
    for (const Case& test : {Case {"local", true}, Case {"production", false}}) {
        QJsonObject bundle = testing_support::localBundle();
        bundle[QStringLiteral("QuenlarkBuildChannel")] = QString::fromLatin1(test.channel);
        // The bundle and the preference are both in place before `open()`, as the window picks its
        // first screen there.
        AppConfig::useBundleInfo(BundleInfo(bundle));
        AppConfig::defaults().setValue(QStringLiteral("QuenlarkPreviewSignIn"), true);
        open();
        EXPECT_EQ(window->signInViewController() != nullptr, test.showsSignIn) << test.channel;
        // Destroyed before the next pass, since `open()` builds the new window before it lets go
        // of the old one and two windows would briefly exist together.
        window.reset();
    }
}

// Panes and toolbar by mode

TEST_F(MainWindowTest, EachModeShowsItsPanesAndToolbar)
{
    open();
    struct Case {
        const char* name;
        std::function<void()> enter;
        // Expected index in the content host: 0 while a list is shown, 1 for an article and 2 for
        // a bookmark being read.
        int content;
        // Expected index in the collection host: 0 for a channel or a feed inside one, 1 for
        // highlights, 2 for the home lists and 3 for bookmarks. It keeps its value while something
        // is read on top.
        int collection;
        QString toolbar;
        QStringList items;
    };
    const QStringList start {QStringLiteral("sidebar"), flex, QStringLiteral("addNew"), QStringLiteral("sidebarTracking")};
    const QStringList browse = start
        + QStringList {QStringLiteral("browseTitle"), flex, QStringLiteral("search"), QStringLiteral("listTracking"),
              QStringLiteral("filters")};
    const QStringList home = start
        + QStringList {QStringLiteral("browseTitle"), flex, QStringLiteral("homeTabs"), flex, QStringLiteral("search"),
              QStringLiteral("listTracking"), QStringLiteral("filters")};
    // The two reading toolbars differ in one place, the action after "openInBrowser": "share" for
    // an article and "removeBookmark" for a bookmark.
    const auto reading = [&start](const QString& action) {
        return start
            + QStringList {QStringLiteral("back"), QStringLiteral("highlights"), flex, QStringLiteral("mode"), flex,
                  QStringLiteral("openInBrowser"), action, QStringLiteral("articleTracking"), QStringLiteral("articles")};
    };
    const QString browsing = QStringLiteral("QuenlarkBrowseToolbar");
    const QString articleToolbar = QStringLiteral("QuenlarkArticleToolbar");
    // A feed selected without a channel gets the home toolbar with its tabs, while the same feed 9
    // inside channel 3 gets the plain browse toolbar. Both use the same toolbar name, so the item
    // list is what tells them apart.
    const std::vector<Case> cases {
        {"channel", [&] { state->setSelection(SidebarSelection::channel(3)); }, 0, 0, browsing, browse},
        {"latest", [&] { state->setSelection(SidebarSelection::latest()); }, 0, 2, browsing, home},
        {"feed outside channels", [&] { state->setSelection(SidebarSelection::feed(std::nullopt, 9)); }, 0, 2,
            browsing, home},
        {"feed in a channel", [&] { state->setSelection(SidebarSelection::feed(3, 9)); }, 0, 0, browsing, browse},
        {"highlights", [&] { state->setSelection(SidebarSelection::highlights(std::nullopt)); }, 0, 1, browsing, browse},
        {"bookmarks", [&] { state->setSelection(SidebarSelection::bookmarks()); }, 0, 3, browsing, browse},
        {"article", [&] { openArticle(post(7)); }, 1, 2, articleToolbar, reading(QStringLiteral("share"))},
        {"bookmark", [&] {
             // The bookmarks list is selected first, which is why the collection index stays 3
             // while the content index becomes 2.
             state->setSelection(SidebarSelection::bookmarks());
             window->bookmarksViewController()->open(bookmark(QStringLiteral("b1")), std::nullopt);
         },
            2, 3, articleToolbar, reading(QStringLiteral("removeBookmark"))},
    };
    // Each pass first closes the article, goes back from the bookmark and returns to the front
    // page, so no case inherits the one before. The article case depends on this: its collection
    // index 2 is that of the front page it was opened from.
    for (const Case& test : cases) {
        state->closeArticle();
        window->bookmarksViewController()->back();
        state->setSelection(SidebarSelection::frontPage());
        settle();
        test.enter();
        settle();
        EXPECT_EQ(window->contentHost()->visibleIndex(), test.content) << test.name;
        EXPECT_EQ(window->collectionHost()->visibleIndex(), test.collection) << test.name;
        EXPECT_EQ(toolbarName(), test.toolbar) << test.name;
        EXPECT_EQ(toolbarItems(), test.items) << test.name;
        for (const QString& item : test.items) {
            // Spacers and identifiers ending in "Tracking" are checked for their place in the list
            // only; the remaining items must also have a view.
            if (item != flex && !item.endsWith(QStringLiteral("Tracking"))) {
                EXPECT_NE(window->toolbarItemView(item), nullptr) << test.name << " " << item.toStdString();
            }
        }
    }
}

// Goes straight from an article to a bookmark. Both use the article toolbar, so a window that
// compared only toolbar names would keep the old items.
TEST_F(MainWindowTest, ToolbarItemsFollowWhatIsRead)
{
    open();
    EXPECT_EQ(window->toolbarItem(QStringLiteral("noSuchItem")), nullptr);

    openArticle(post(7));
    auto* articles = window->toolbarItemView(QStringLiteral("articles"));
    ASSERT_NE(articles, nullptr);
    EXPECT_EQ(articles->toolTip(), QStringLiteral("Show article navigation"));

    state->setSelection(SidebarSelection::bookmarks());
    window->bookmarksViewController()->open(bookmark(QStringLiteral("b1")), std::nullopt);
    settle();
    // Looked up again because the pointer from the article's toolbar may no longer belong to the
    // one on show.
    articles = window->toolbarItemView(QStringLiteral("articles"));
    ASSERT_NE(articles, nullptr);
    EXPECT_EQ(articles->toolTip(), QStringLiteral("Show bookmark navigation"));
    EXPECT_EQ(window->toolbarItemView(QStringLiteral("share")), nullptr);
}

// Segment 0 stands for the front page and segment 1 for the latest posts. The clicks must change
// the shared selection, and the control must agree with it afterwards.
TEST_F(MainWindowTest, HomeTabsSwitchBetweenTheFrontPageAndTheLatestPosts)
{
    open();
    ASSERT_NE(window->homeTabs(), nullptr);
    EXPECT_EQ(window->homeTabs()->selectedSegment(), 0);

    window->homeTabs()->segment(1)->click();
    settle();
    EXPECT_EQ(state->selection(), SidebarSelection::latest());
    EXPECT_EQ(window->homeTabs()->selectedSegment(), 1);

    window->homeTabs()->segment(0)->click();
    settle();
    EXPECT_EQ(state->selection(), SidebarSelection::frontPage());
}

// Nothing settles between a mode change and its check, so `showWebMode()` and `showReaderMode()`
// have to update the title bar before they return.
TEST_F(MainWindowTest, TheTitleBarIsTransparentOnlyWhileReadingInReaderMode)
{
    open();
    EXPECT_FALSE(window->isTitleBarTransparent());
    openArticle(post(7));
    EXPECT_TRUE(window->isTitleBarTransparent());
    window->showWebMode();
    EXPECT_FALSE(window->isTitleBarTransparent());
    EXPECT_EQ(window->modeSegmentedControl()->selectedSegment(), 1);
    window->showReaderMode();
    EXPECT_TRUE(window->isTitleBarTransparent());
}

// The articles are opened one after another without closing, so the button has to be brought up to
// date when one article replaces another.
TEST_F(MainWindowTest, TheShareButtonIsEnabledOnlyForShareableArticles)
{
    open();
    FeedItem shared = post(7);
    shared.slug = QStringLiteral("a-post");
    FeedItem privatePost = post(8);
    privatePost.slug = QStringLiteral("secret");
    privatePost.isPrivate = true;
    struct Case {
        FeedItem item;
        bool enabled;
        QString tooltip;
    };
    // The private post has a slug and is still refused, with a tooltip of its own. Post 9 is given
    // neither a slug nor the private mark here; it is refused too, but keeps the ordinary tooltip,
    // so the tooltip alone does not tell whether the button is enabled.
    for (const Case& test : {Case {shared, true, QStringLiteral("Share this article on Quenlark")},
             Case {privatePost, false, QStringLiteral("Private subscription articles cannot be shared")},
             Case {post(9), false, QStringLiteral("Share this article on Quenlark")}}) {
        openArticle(test.item);
        ASSERT_NE(window->shareButton(), nullptr);
        EXPECT_EQ(window->shareButton()->isEnabled(), test.enabled) << test.item.id;
        EXPECT_EQ(window->shareButton()->toolTip(), test.tooltip) << test.item.id;
    }
}

// Post checks

TEST_F(MainWindowTest, ChecksRunOnATimerWhileTheWindowIsInFrontAndPauseOtherwise)
{
    // Token counts are compared throughout: the fixture stores one token for each check the window
    // starts, so an unchanged count means that no check began.
    open();
    auto* timer = window->findChild<QTimer*>(QStringLiteral("postRefreshTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 30'000);
    EXPECT_TRUE(timer->isActive());
    ASSERT_TRUE(window->isCheckingForNewPosts());
    const size_t first = checkTokens.size();

    // The application goes to the background: the check is cancelled and firings only pause.
    active = false;
    // The signal is emitted by hand, after `active` was cleared, because the window learns the
    // real answer from the callback.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(checkTokens.back().isCancelled());
    EXPECT_FALSE(window->isCheckingForNewPosts());
    // With 5 ms between firings, the 30 ms wait leaves room for several of them, and none may
    // start a check.
    timer->setInterval(5);
    QTest::qWait(30);
    EXPECT_EQ(checkTokens.size(), first);

    // Back in front: a check at once and a navigation sync with the short interval.
    timer->setInterval(30'000);
    // The long interval is restored before this, so a timer firing cannot add to the single check
    // expected from the return to the front.
    active = true;
    // Cleared so that the 10-second interval found below must come from this activation.
    syncIntervals.clear();
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
    EXPECT_EQ(checkTokens.size(), first + 1);
    EXPECT_TRUE(window->isCheckingForNewPosts());
    EXPECT_NE(std::find(syncIntervals.begin(), syncIntervals.end(), 10.0), syncIntervals.end());

    // Minimised: paused; restored: checked again.
    window->showMinimized();
    // `active` is still true here, so minimising alone has to cancel the check.
    settle();
    EXPECT_TRUE(checkTokens.back().isCancelled());
    EXPECT_FALSE(window->isCheckingForNewPosts());
    const size_t minimised = checkTokens.size();
    timer->setInterval(5);
    QTest::qWait(30);
    EXPECT_EQ(checkTokens.size(), minimised);
    timer->setInterval(30'000);
    window->showNormal();
    settle();
    EXPECT_EQ(checkTokens.size(), minimised + 1);
    EXPECT_TRUE(window->isCheckingForNewPosts());
}

// Covers the reasons for not checking that lie in the window's content or the session, while the
// application stays in front.
TEST_F(MainWindowTest, NoChecksRunWhileReadingOrOnCollections)
{
    open();
    struct Case {
        const char* name;
        std::function<void()> enter;
    };
    const std::vector<Case> cases {
        {"article", [&] { openArticle(post(7)); }},
        {"bookmarks", [&] { state->setSelection(SidebarSelection::bookmarks()); }},
        {"a site's bookmarks", [&] { state->setSelection(SidebarSelection::bookmarkSite(QStringLiteral("s"))); }},
        {"highlights", [&] { state->setSelection(SidebarSelection::highlights(std::nullopt)); }},
        {"signed out", [&] { signedIn = false; }},
    };
    // Each pass goes back to channel 3 and waits for a running check there, so the cancelled token
    // seen at the end belongs to the case under test.
    for (const Case& test : cases) {
        signedIn = true;
        state->closeArticle();
        state->setSelection(SidebarSelection::channel(3));
        settle();
        ASSERT_TRUE(window->isCheckingForNewPosts()) << test.name;
        test.enter();
        settle();
        // Tells the window that it is in front again. The signed-out case needs this because it
        // merely flips a flag, and for the others it shows that coming to the front does not
        // restart a check.
        Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_FALSE(window->isCheckingForNewPosts()) << test.name;
        EXPECT_TRUE(checkTokens.back().isCancelled()) << test.name;
    }
}

// A cancelled check can still finish later. Its end must not clear the mark of the check that
// replaced it.
TEST_F(MainWindowTest, ALateEndOfACancelledCheckLeavesTheNewerCheckInPlace)
{
    open();
    ASSERT_TRUE(window->isCheckingForNewPosts());
    // Index of the latest check. With one check after opening, `older` is 0; the change of channel
    // must then bring the count to 2, with the newer check at index 1.
    const size_t older = checkTokens.size() - 1;

    state->setSelection(SidebarSelection::channel(3));
    settle();
    ASSERT_EQ(checkTokens.size(), older + 2);
    EXPECT_TRUE(checkTokens[older].isCancelled());

    // The same index fits both lists, because the fixture stores a token and takes the next held
    // answer in the same call.
    checkAnswers.succeed(older);
    settle();
    EXPECT_TRUE(window->isCheckingForNewPosts());

    checkAnswers.succeed(older + 1);
    settle();
    EXPECT_FALSE(window->isCheckingForNewPosts());
}

TEST_F(MainWindowTest, LeavingAnArticleForAnotherListChecksOnlyThatList)
{
    open();
    state->setSelection(SidebarSelection::channel(3));
    settle();
    openArticle(post(7));
    // Forgets the checks made so far, including those for channel 3, so the final comparison sees
    // just what leaving the article causes.
    checkedSelections.clear();

    // What choosing a row of the sidebar does.
    state->closeArticle();
    // Follows the closing without a turn of the event loop, so channel 3 is the current list for a
    // moment only and must not be checked.
    state->setSelection(SidebarSelection::channel(4));
    settle();
    EXPECT_EQ(checkedSelections, std::vector<SidebarSelection> {SidebarSelection::channel(4)});
}

TEST_F(MainWindowTest, TheNewPostsButtonStaysBehindAnOpenArticle)
{
    open();
    show(SidebarSelection::channel(5), state_testing::page({5, 4, 3}));
    // Called on the state directly, since the window's own checks are answered by the fixture and
    // would not bring new posts into the state.
    auto check = state->checkForNewPosts(QDateTime::currentDateTimeUtc().addSecs(3600));
    ASSERT_FALSE(check.isReady());
    // The check may wait for a pause before it asks for the page. The latest pause is released
    // first, so that the page request exists when it is answered.
    if (pauses.pendingCount() > 0) {
        pauses.succeed(pauses.count() - 1);
        settle();
    }
    // The list shows 5, 4, 3, so post 6 is the one that is new and makes the state hold pending
    // posts.
    pageAnswers.succeed(pageAnswers.count() - 1, state_testing::page({6, 5, 4, 3}));
    testing_support::await(std::move(check));
    ASSERT_TRUE(state->hasPendingPosts());
    settle();
    EXPECT_TRUE(window->newPostsButton()->isVisible());

    // The button is hidden while the article is open, but the pending posts are kept: closing the
    // article brings it back without another check.
    openArticle(post(4));
    EXPECT_FALSE(window->newPostsButton()->isVisible());
    state->closeArticle();
    settle();
    EXPECT_TRUE(window->newPostsButton()->isVisible());
}

// A channel clicked in the sidebar shows its list and leaves the keys in the sidebar: Down goes
// on to the next row of the sidebar, not into the list's first article. Tab reaches the list,
// which then shows the ring a keyboard user sees.
TEST_F(MainWindowTest, AChannelClickedInTheSidebarLeavesTheKeysInTheSidebar)
{
    open();
    loadNavigation({ channel(5, true, QStringLiteral("Workbench")) });
    settle();
    NavigationOutlineView* outline = window->sidebarViewController()->outlineView();
    // The search is recursive because the channel's row may lie below another row; it stops at the
    // first exact match.
    const QModelIndexList found = outline->model()->match(outline->model()->index(0, 0), Qt::DisplayRole,
        QStringLiteral("Workbench"), 1, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    // Taken before the click, so the wait below ends on the request the click causes and
    // `answerPage` has something to answer.
    const size_t before = postsAPI.postsCall.calls.size();
    // Item views take mouse events on their viewport, and `visualRect` is in the viewport's
    // coordinates.
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(found.first()).center());
    ASSERT_TRUE(testing_support::waitUntil([&] { return postsAPI.postsCall.calls.size() > before; }));
    answerPage(state_testing::page({ 5, 4, 3 }));

    ArticleTableView* rows = window->itemListViewController()->tableView();
    ASSERT_TRUE(testing_support::waitUntil([&] { return rows->isVisible() && rows->model()->rowCount() == 3; }));
    settle();
    EXPECT_TRUE(outline->hasFocus()) << "the sidebar keeps the keys";
    EXPECT_FALSE(rows->hasFocus());

    // The key must move the sidebar's own row. Had the list taken over the keys, the selection
    // would stay on channel 5 or an article would open.
    QTest::keyClick(outline, Qt::Key_Up);
    settle();
    EXPECT_FALSE(state->selectedItem().has_value()) << "no article opens";
    EXPECT_NE(state->selection(), SidebarSelection::channel(5)) << "the sidebar's selection moves";
    EXPECT_TRUE(outline->hasFocus());
}

// An article in the current list is navigated within that list, and one from elsewhere within the
// feed it belongs to.
TEST_F(MainWindowTest, AnArticleFromOutsideTheListIsNavigatedWithinItsOwnFeed)
{
    open();
    show(SidebarSelection::channel(5), state_testing::page({5, 4, 3}));
    // A reference, so the checks in the loop read the navigation as it is after each opening.
    // Inside this test the name hides the fixture's `navigation`.
    const ArticleNavigationState& navigation = state->articleNavigation();
    struct Case {
        const char* name;
        FeedItem item;
        std::optional<qint64> channel;
        std::optional<qint64> feed;
    };
    // Post 4 is in the page just shown, so it gives channel 5 and no feed. Post 9 is not in it, so
    // it gives feed 77 and no channel.
    for (const Case& test : {Case {"listed", post(4), 5, std::nullopt}, Case {"from search", post(9, 77), std::nullopt, 77}}) {
        SCOPED_TRACE(test.name);
        state->closeArticle();
        settle();
        openArticle(test.item);
        EXPECT_TRUE(navigation.isActive());
        EXPECT_EQ(navigation.channelID(), test.channel);
        EXPECT_EQ(navigation.feedID(), test.feed);
    }
}

// The page runs 5, 4, 3: the first post has no previous article, the last has no next, and the
// middle one has both. With no article open, both commands are disabled.
TEST_F(MainWindowTest, NextAndPreviousFollowTheOpenArticlesPlaceInTheList)
{
    open();
    show(SidebarSelection::frontPage(), state_testing::page({5, 4, 3}));
    EXPECT_FALSE(enabled(CommandName::nextArticle));
    EXPECT_FALSE(enabled(CommandName::previousArticle));
    struct Case {
        qint64 item;
        bool previous;
        bool next;
    };
    for (const Case& test : {Case {5, false, true}, Case {4, true, true}, Case {3, true, false}}) {
        SCOPED_TRACE(test.item);
        openArticle(post(test.item));
        EXPECT_EQ(enabled(CommandName::previousArticle), test.previous);
        EXPECT_EQ(enabled(CommandName::nextArticle), test.next);
    }
}

// No article is open here, so the overlay has to be closed by the sign-out itself and not by the
// closing of an article.
TEST_F(MainWindowTest, SigningOutClosesThePinnedVideo)
{
    open();
    PinnedVideoController& pinned = *window->pinnedVideo();
    // A player pinned from an article that is no longer on show.
    pinned.player = new QWidget;
    pinned.show(QStringLiteral("The ferry"));
    ASSERT_TRUE(pinned.overlay()->isVisible());
    signedIn = false;
    NotificationCenter::shared().post(NotificationName::authStateChanged);
    settle();
    EXPECT_TRUE(pinned.overlay()->isHidden());
    EXPECT_EQ(pinned.player, nullptr);
}

// Opens the window twice over the same stored settings: the first launch gives the sidebar 240,
// and the second must keep the 300 set in between.
TEST_F(MainWindowTest, FirstLaunchSeedsTheDividersOnceAndLaterLaunchesKeepTheirs)
{
    open();
    EXPECT_TRUE(AppConfig::defaults().boolean(QStringLiteral("didSeedPersistentSidebarLayout")));
    EXPECT_EQ(window->splitView()->sizes().value(0), 240);
    EXPECT_EQ(window->minimumSize(), QSize(880, 480));

    QList<int> sizes = window->splitView()->sizes();
    // Done before `sizes[0]` is overwritten, so the total width stays the same: starting from 240,
    // the second pane changes by 240 - 300 = -60.
    sizes[1] += sizes[0] - 300;
    sizes[0] = 300;
    window->splitView()->setSizes(sizes);
    // `setSizes` does not emit this signal, so it is emitted by hand to stand for a drag of the
    // divider.
    Q_EMIT window->splitView()->splitterMoved(300, 1);
    // Gives work scheduled by the move 400 ms to run before the window is destroyed.
    QTest::qWait(400);
    window.reset();

    open();
    EXPECT_EQ(window->splitView()->sizes().value(0), 300);
}

// The test screen is lower than the window's first height, as a 1366 × 768 laptop's is: the
// window starts inside it, its top (menus and toolbar) on the screen.
TEST_F(MainWindowTest, TheFirstWindowFitsAScreenLowerThanItsHeight)
{
    open();
    const QRect available = window->screen()->availableGeometry();
    // Guards the test's premise: on a screen of 860 or more the checks below would say nothing
    // about fitting.
    ASSERT_LT(available.height(), 860) << "the test screen is meant to be smaller than the window";
    const QRect frame = window->frameGeometry();
    EXPECT_GE(frame.top(), available.top());
    EXPECT_GE(frame.left(), available.left());
    EXPECT_LE(frame.bottom(), available.bottom());
    // The window takes the full available height instead of merely staying within it.
    EXPECT_EQ(frame.height(), available.height());
}

// A large font (144 dpi) on a 1440 × 960 screen: the interface is scaled by one and a half, so
// the screen holds 960 × 640 of the window's points, less than the window's first size. The
// window still opens inside the screen in both directions, and the least it can be made is no
// larger than the screen. The screen is the test platform's, so the case runs again in a
// process of its own with that screen.
TEST_F(MainWindowTest, TheFirstWindowFitsTheScreenInBothDirectionsWithALargeFont)
{
    // Marks the second process. Without the variable the test starts itself again and judges the
    // result; with it, the test runs the real checks below.
    const char* const child = "QUENLARK_TEST_LARGE_FONT_SCREEN";
    if (!qEnvironmentVariableIsSet(child)) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QFile screens(folder.filePath(QStringLiteral("screens.json")));
        ASSERT_TRUE(screens.open(QIODevice::WriteOnly));
        // 144 dpi over a base of 96 gives the factor 1.5, while the device pixel ratio itself
        // stays 1.
        screens.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 1440, "height": 960, "logicalDpi": 144, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens.fileName());
        // Without this mark the child would take the same branch and start a further process.
        environment.insert(QString::fromLatin1(child), QStringLiteral("1"));
        run.setProcessEnvironment(environment);
        // Errors and ordinary output arrive together, so a single read gives the whole report for
        // a failure message.
        run.setProcessChannelMode(QProcess::MergedChannels);
        const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=MainWindowTest.") + name});
        ASSERT_TRUE(run.waitForFinished(240000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        // An exit code of 0 can also come from a run whose filter matched no test, so the summary
        // must say that one test passed.
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        return;
    }

    // Confirms that the child really got the configured screen: 1440 / 1.5 = 960 and 960 / 1.5 =
    // 640. The later checks mean little on another screen.
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size() * 1.5, QSize(1440, 960));
    open();
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "×"
                                           << frame.height();
    // The minimum size matters as well as the first size: with a larger minimum the window could
    // not be made to fit the screen.
    EXPECT_LE(window->minimumWidth(), available.width());
    EXPECT_LE(window->minimumHeight(), available.height());
    // The search field at the toolbar's right end is on the screen.
    const QWidget* search = window->toolbarItemView(QStringLiteral("search"));
    ASSERT_TRUE(search);
    // The item's position is relative to its parent, so its corner is mapped to screen coordinates
    // before the comparison.
    EXPECT_TRUE(available.contains(QRect(search->mapToGlobal(QPoint()), search->size())));
}

// The mouse's back button, pressed anywhere over the window, goes back from the article as Back
// to Feed does; with nothing to go back from it does nothing.
TEST_F(MainWindowTest, TheMouseBackButtonGoesBackFromTheArticle)
{
    open();
    show(SidebarSelection::channel(5), state_testing::page({5, 4, 3}));
    openArticle(post(4));
    ASSERT_TRUE(state->selectedItem().has_value());
    QWidget* reader = window->readerViewController();
    // The press goes to the reader and not to the window itself, so the window has to notice it
    // over a child widget.
    QTest::mouseClick(reader, Qt::BackButton, {}, reader->rect().center());
    settle();
    EXPECT_FALSE(state->selectedItem().has_value());
    EXPECT_EQ(state->selection(), SidebarSelection::channel(5));

    QWidget* list = window->itemListViewController()->tableView()->viewport();
    // No article is open any more, so this press, now over the list, must leave the selection as
    // it is.
    QTest::mouseClick(list, Qt::BackButton, {}, list->rect().center());
    settle();
    EXPECT_EQ(state->selection(), SidebarSelection::channel(5));
}

// Reading panes

Highlight readingHighlight(qint64 id)
{
    // The quote carries the id, so entries made by this helper can be told apart.
    Highlight value;
    value.id = id;
    value.quote = QStringLiteral("Passage %1").arg(id);
    return value;
}

// Opening a second article must reuse the two panes and the same sidebar host. The rest follows
// the popover through reveal, deselection, an unknown id and closing.
TEST_F(MainWindowTest, TheArticleSplitIsBuiltOnceAndItsHighlightsPopoverFollowsTheReader)
{
    open();
    openArticle(post(7));
    ReaderViewController* reader = window->readerViewController();
    FeedSplitViewController* split = window->articleSplitViewController();
    ASSERT_EQ(split->splitView()->count(), 2);
    ContentHostController* side = window->articleSidebarHost();
    openArticle(post(8));
    EXPECT_EQ(split->splitView()->count(), 2);
    EXPECT_EQ(window->articleSidebarHost(), side);

    HighlightsViewController* list = window->articleHighlightsViewController();
    // The list loads the open article's highlights from the service once it is first shown.
    list->ensureLoaded();
    const QString highlightsPath = QStringLiteral("/highlights");
    ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(highlightsPath) > 0; }));
    // The reader asks for the same highlights to mark them: both get the page.
    const QByteArray highlightsPage = R"({"items":[)" + testing_support::encoded(readingHighlight(1)) + ","
        + testing_support::encoded(readingHighlight(2)) + R"(],"next_cursor":0})";
    // Each answer takes one request off the open ones, so the loop ends when both the list and the
    // reader have been served. Answering just one could leave the list empty.
    while (transport->openCount(highlightsPath) > 0)
        transport->answerData(highlightsPath, highlightsPage);
    settle();
    ASSERT_EQ(list->highlights().size(), 2u);
    ArticleHighlightsPopover* popover = window->highlightsPopover();

    // Revealing a highlight selects its row and shows the popover.
    reader->onRevealHighlight(2);
    EXPECT_TRUE(popover->isShown());
    // The service sent highlights 1 and 2 in that order, so highlight 2 is in row 1, counting from
    // 0.
    EXPECT_EQ(list->table()->currentRow(), 1);
    EXPECT_EQ(list->table()->selectedItems().size(), 1);

    // A deselection in the reader closes it, and the reader's focus and selection are cleared.
    reader->focusHighlight(readingHighlight(2));
    reader->onHighlightSelected(std::nullopt);
    EXPECT_FALSE(popover->isShown());
    EXPECT_FALSE(reader->selectedHighlightID());
    EXPECT_FALSE(reader->pendingFocusID());

    // An id the list does not hold deselects it and still shows the popover.
    reader->onRevealHighlight(99);
    EXPECT_TRUE(popover->isShown());
    EXPECT_TRUE(list->table()->selectedItems().isEmpty());

    // The count follows the article reader, not the bookmark reader.
    reader->onHighlightCountChanged(3);
    EXPECT_EQ(window->highlightsButton()->count(), 3);
    window->bookmarksViewController()->onHighlightCountChanged(5);
    EXPECT_EQ(window->highlightsButton()->count(), 3);

    // Closing the article closes the popover.
    state->closeArticle();
    settle();
    EXPECT_FALSE(popover->isShown());
}

// The same notification is posted with two kinds of payload, and the type decides: a value that is
// not a `Bookmark` is ignored.
TEST_F(MainWindowTest, ABookmarkAnnouncementOpensOnlyABookmark)
{
    open();
    state->setSelection(SidebarSelection::bookmarks());
    settle();
    // Carries just the slug as a string, so nothing may open even though it names a plausible
    // bookmark.
    NotificationCenter::shared().post(NotificationName::bookmarkOpened, QVariant::fromValue(QStringLiteral("b1")));
    settle();
    EXPECT_FALSE(window->bookmarksViewController()->selected());

    // Carries a whole `Bookmark`, which opens in the bookmark reader at content index 2.
    NotificationCenter::shared().post(NotificationName::bookmarkOpened, QVariant::fromValue(bookmark(QStringLiteral("b1"))));
    settle();
    ASSERT_TRUE(window->bookmarksViewController()->selected());
    EXPECT_TRUE(window->isReadingBookmark());
    EXPECT_EQ(window->contentHost()->visibleIndex(), 2);
}

} // namespace
