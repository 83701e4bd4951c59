/*
 * Drives the feed filter pane in a real window over a test application state, and checks its rows,
 * cells, menus, drags, drops and alerts. A test usually sets a selection, builds the pane, answers
 * the requests it holds, and then reads the widgets or the state back. Selection changes go
 * through the state, while other reloads are set off by posted notifications. Requests stay open
 * until a test answers them, which lets it stage failures, late answers and overlapping loads in a
 * fixed order. Queued work must be settled between such steps, or the pane still shows the earlier
 * rows.
 */
#include "State/AppStateFixture.h"

#include "Networking/APIError.h"

#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include "Platform/Appearance.h"
#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/FeedIconView.h"
#include "UI/MainWindow/FeedFilterViewController.h"
#include "UI/Sidebar/FeedDrag.h"
#include "UI/Sidebar/NavigationTableView.h"
#include "UI/Sidebar/PasteboardType.h"
#include "UI/Sidebar/SidebarCellDelegate.h"
#include "UI/Sidebar/SidebarCellView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QKeySequence>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScrollBar>
#include <QTest>

namespace {

using state_testing::channel;
using state_testing::feed;
using state_testing::settle;
using testing_support::HeldAnswers;
using testing_support::waitUntil;

// Counts the requests it starts and the replies that have ended.
class CountingNetworkManager : public QNetworkAccessManager {
public:
    CountingNetworkManager()
    {
        // The finished signal also comes for replies that end in an error, so failed loads are
        // counted as ended too.
        connect(this, &QNetworkAccessManager::finished, this, [this] { ++finishedCount; });
    }

    // Equal counts mean nothing is under way, but they are also equal at 0 and 0 before the first
    // load. A caller that waits for the end has to check that something was started as well.
    int startedCount = 0;
    int finishedCount = 0;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override
    {
        // The manager's get, post and similar calls all pass through here, so counting at this
        // point catches each request before it is sent.
        ++startedCount;
        return QNetworkAccessManager::createRequest(operation, request, data);
    }
};

HighlightFeed highlightSource(const QString& slug, qint64 count)
{
    HighlightFeed source;
    source.slug = slug;
    source.title = QStringLiteral("Source ") + slug;
    source.count = count;
    return source;
}

BookmarkSite bookmarkSite(const QString& slug, qint64 count, std::optional<QString> favicon = std::nullopt)
{
    BookmarkSite site;
    site.slug = slug;
    site.title = QStringLiteral("Site ") + slug;
    site.count = count;
    // Without the last argument the site has no favicon address at all, which differs from an
    // empty one.
    site.faviconURL = std::move(favicon);
    return site;
}

// The pane in a window over an application state whose owned channels 1 and 2 and subscribed
// channel 3 are listed; channel 1 holds feeds 11, 12 and 13. The collection sources answer
// when the test says.
class FeedFilterTest : public state_testing::AppStateTest {
protected:
    // Derived fixtures pass their own channel list to change which channels are owned. The feeds
    // stay the same, so a replacement list should still contain channels 1 and 3.
    explicit FeedFilterTest(std::vector<Channel> channels = { channel(1, true), channel(2, true), channel(3, false) })
    {
        Feed newsletter = feed(12, 1, QStringLiteral("Letters"));
        newsletter.isNewsletter = true;
        channelFeeds = { feed(11, 1), newsletter, feed(13, 1) };
        // Feeds 11 and 30 fill the home lists: the front page and the latest posts both show these
        // two below their top row.
        loadNavigation(std::move(channels), { feed(11, 1), feed(30, 3) });
        // Only channel 1 gets its feed list here. Channel 2 stays unloaded, and the test of a
        // channel that has to ask for its feeds depends on that.
        loadChannelFeeds(1, channelFeeds);
    }

    ~FeedFilterTest() override
    {
        // Open requests are cancelled and the resulting work is run while the pane still exists.
        // Only then is the window deleted, which takes the pane with it.
        highlightAnswers.cancelPending();
        siteAnswers.cancelPending();
        settle();
        window.reset();
    }

    FeedFilterViewController& makePane(ImageLoader* images = nullptr)
    {
        // Both collection sources lead to held answers, so a load stays open until a test
        // succeeds, fails or cancels it.
        FeedFilterViewController::Sources sources;
        sources.highlightFeeds = highlightAnswers.answerer();
        sources.bookmarkSites = siteAnswers.answerer();
        // Reads the flag at each call, so a test can sign in or out after the pane has been built.
        sources.isSignedIn = [this] { return signedIn; };
        window = std::make_unique<QWidget>();
        // The window is the parent and owns the pane. The plain pointer kept in the fixture
        // dangles once the window is reset.
        pane = new FeedFilterViewController(state.get(), sources, images, window.get());
        pane->setGeometry(0, 0, 260, 500);
        window->resize(260, 500);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The application becomes active with its first window, and the pane then loads its
        // sources again: the tests answer that newest load.
        EXPECT_TRUE(waitUntil([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
        settle();
        return *pane;
    }

    void choose(const SidebarSelection& selection)
    {
        // Goes straight to the state, so it also works before the pane exists; the pane then
        // starts out with this selection.
        state->setSelection(selection);
        settle();
    }

    // Gives the newest source load its answers.
    void answerSources(std::vector<HighlightFeed> highlights, std::vector<BookmarkSite> sites)
    {
        // The index count() - 1 is the newest request, so the pane must have asked for both
        // sources before this is called.
        highlightAnswers.succeed(highlightAnswers.count() - 1, std::move(highlights));
        siteAnswers.succeed(siteAnswers.count() - 1, std::move(sites));
        settle();
    }

    std::vector<QString> titles() const
    {
        std::vector<QString> result;
        for (const FeedFilterRow& row : pane->rows())
            result.push_back(row.title);
        return result;
    }

    std::optional<int> selectedRow() const
    {
        // Gives no row both when nothing is selected and when several rows are, so a comparison
        // with a number also proves that the selection is single.
        const QModelIndexList selected = pane->table()->selectionModel()->selectedRows();
        return selected.size() == 1 ? std::optional<int>(selected.first().row()) : std::nullopt;
    }

    QPoint centreOf(int row) const
    {
        // The point is in viewport coordinates, which is why the mouse events below go to the
        // viewport and not to the table.
        return pane->table()->visualRect(pane->table()->model()->index(row, 0)).center();
    }

    // The context menu as the user would open it on `row`.
    QStringList menuFor(int row)
    {
        // Leaves the clicked row's feed as the context feed after the menu is hidden. Tests rely
        // on this when they call copy, move, remove or newsletter settings directly afterwards.
        QWidget* viewport = pane->table()->viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, centreOf(row));
        QTest::mouseRelease(viewport, Qt::RightButton, {}, centreOf(row));
        // The menu request is an event of its own, apart from the click, and needs both the local
        // and the global position.
        QContextMenuEvent request(QContextMenuEvent::Mouse, centreOf(row), viewport->mapToGlobal(centreOf(row)));
        QApplication::sendEvent(viewport, &request);
        // Closes the popup so that it does not stay open over later steps. Its actions remain and
        // can still be read.
        pane->contextMenu()->hide();
        QStringList texts;
        for (QAction* action : pane->contextMenu()->actions()) {
            texts.append(action->text());
            if (QMenu* submenu = action->menu()) {
                // Submenu entries follow their parent, indented by two spaces: "Move to" is
                // followed by "  Channel 2". One flat list can then be compared for the whole
                // menu.
                for (QAction* entry : submenu->actions())
                    texts.append(QStringLiteral("  ") + entry->text());
            }
        }
        return texts;
    }

    std::unique_ptr<QMimeData> feedDrag(qint64 channelID, qint64 feedID) const
    {
        auto data = std::make_unique<QMimeData>();
        // The payload names both the channel and the feed, so a test can claim a channel other
        // than the one on show.
        data->setData(PasteboardType::quenlarkFeed(), FeedDrag { channelID, feedID }.encode());
        return data;
    }

    QMessageBox* shownAlert() const
    {
        // Hidden boxes are skipped, because a message box that was closed earlier may still be a
        // child of the window.
        for (QMessageBox* alert : window->findChildren<QMessageBox*>()) {
            if (alert->isVisible())
                return alert;
        }
        return nullptr;
    }

    // The list channel 1 was loaded with, kept so that a test can answer a later read with
    // unchanged feeds.
    std::vector<Feed> channelFeeds;
    HeldAnswers<std::vector<HighlightFeed>> highlightAnswers;
    HeldAnswers<std::vector<BookmarkSite>> siteAnswers;
    std::unique_ptr<QWidget> window;
    FeedFilterViewController* pane = nullptr;
};

TEST_F(FeedFilterTest, RowsFollowTheSelection)
{
    SavedSearchFeed match;
    match.id = 11;
    match.title = QStringLiteral("Feed 11");
    match.matchCount = 4;
    match.isPrivate = true;
    // A loopback port nobody listens on: the favicon fails at once, without leaving the machine.
    match.faviconURL = QStringLiteral("http://127.0.0.1:9/icon.png");
    // The list with search 7 is loaded first. Selecting the search then asks for its matching
    // feeds, and that request is the newest one when it is answered below.
    auto loading = state->loadSavedSearches();
    savedSearchListAnswers.succeed(0, SavedSearchList { { state_testing::savedSearch(7) } });
    testing_support::await(std::move(loading));
    state->setSelection(SidebarSelection::savedSearch(7, std::nullopt));
    settle();
    savedSearchFeedAnswers.succeed(savedSearchFeedAnswers.count() - 1, { match });
    settle();

    FeedFilterViewController& shown = makePane();
    answerSources({ highlightSource(QStringLiteral("h1"), 2) }, { bookmarkSite(QStringLiteral("s1"), 5) });

    ASSERT_EQ(titles(), (std::vector<QString> { QStringLiteral("All feeds"), QStringLiteral("Feed 11") }));
    // The top row stands for the whole search, and the row below narrows it to feed 11 by carrying
    // both numbers.
    EXPECT_EQ(shown.rows()[0].selection, SidebarSelection::savedSearch(7, std::nullopt));
    EXPECT_EQ(shown.rows()[1].selection, SidebarSelection::savedSearch(7, 11));
    EXPECT_EQ(shown.rows()[1].count, 4);
    EXPECT_TRUE(shown.rows()[1].isPrivate);
    EXPECT_EQ(shown.rows()[1].faviconURL, QUrl(QStringLiteral("http://127.0.0.1:9/icon.png")));
    EXPECT_EQ(selectedRow(), 0);

    // One selection and what the pane should show for it: the titles from top to bottom, what the
    // top row selects, the highlighted row, and the name read out for the table.
    struct Case {
        SidebarSelection selection;
        std::vector<QString> titles;
        SidebarSelection firstRow;
        std::optional<int> selected;
        QString accessibleName;
    };
    const QString byFeed = QStringLiteral("Filter by feed");
    // The cases run in turn on the same pane, so each also checks that nothing is left over from
    // the one before. Feed 30 without a channel highlights row 2 of the home list, and the top row
    // then selects the latest posts, not the front page.
    const std::vector<Case> cases {
        { SidebarSelection::channel(1), { "All feeds", "Feed 11", "Letters", "Feed 13" }, SidebarSelection::channel(1), 0, byFeed },
        { SidebarSelection::feed(1, 13), { "All feeds", "Feed 11", "Letters", "Feed 13" }, SidebarSelection::channel(1), 3, byFeed },
        { SidebarSelection::frontPage(), { "All feeds", "Feed 11", "Feed 30" }, SidebarSelection::frontPage(), 0, byFeed },
        { SidebarSelection::latest(), { "All feeds", "Feed 11", "Feed 30" }, SidebarSelection::latest(), 0, byFeed },
        { SidebarSelection::feed(std::nullopt, 30), { "All feeds", "Feed 11", "Feed 30" }, SidebarSelection::latest(), 2, byFeed },
        { SidebarSelection::bookmarks(), { "All bookmarks", "Site s1" }, SidebarSelection::bookmarks(), 0,
            QStringLiteral("Filter bookmarks by site") },
        { SidebarSelection::bookmarkSite(QStringLiteral("s1")), { "All bookmarks", "Site s1" }, SidebarSelection::bookmarks(), 1,
            QStringLiteral("Filter bookmarks by site") },
        { SidebarSelection::highlights(QStringLiteral("h1")), { "All highlights", "Source h1" },
            SidebarSelection::highlights(std::nullopt), 1, QStringLiteral("Filter highlights by source") },
    };
    for (const Case& c : cases) {
        choose(c.selection);
        EXPECT_EQ(titles(), c.titles);
        EXPECT_EQ(shown.rows()[0].selection, c.firstRow);
        EXPECT_EQ(selectedRow(), c.selected);
        EXPECT_EQ(shown.table()->accessibleName(), c.accessibleName);
    }
    // The last case leaves the highlight sources on show, so row 1 is "Source h1" with the count
    // of 2 it was given at the start.
    EXPECT_EQ(shown.rows()[1].count, 2);
}

TEST_F(FeedFilterTest, CellsShowBadgesCountsAndFaviconsFoundFromTheFeedsAddress)
{
    StaticHttpServer server;
    server.serve(QStringLiteral("/feeds/icon.png"), { testing_support::encoded(testing_support::solidImage(16, 16)), "image/png" });
    // This loader is a local and would be destroyed before the fixture's window, which is why the
    // test resets the window itself at the end.
    ImageLoader images(std::make_unique<QNetworkAccessManager>(), nullptr, nullptr);
    Feed hidden = feed(21, 2, QStringLiteral("Private one"));
    hidden.isPrivate = true;
    hidden.url = server.url(QStringLiteral("/feeds/21.xml")).toString();
    // A relative address: against /feeds/21.xml it becomes /feeds/icon.png, the one path the
    // server was given an image for.
    hidden.faviconURL = QStringLiteral("icon.png");
    loadChannelFeeds(2, { hidden, feed(22, 2) });
    choose(SidebarSelection::channel(2));
    FeedFilterViewController& shown = makePane(&images);

    auto* cells = qobject_cast<SidebarCellDelegate*>(shown.table()->itemDelegate());
    ASSERT_TRUE(cells);
    // Asks the table's own delegate for the cell of a row, so the checks read what the table would
    // paint there.
    const auto cellOf = [&](int row) { return cells->cell(shown.table()->model()->index(row, 0)); };
    SidebarCellView* cell = cellOf(1);
    EXPECT_TRUE(cell->showsPrivateBadge());
    EXPECT_FALSE(cell->showsIndicator());
    // Found relative to the feed's address, and loaded to the end while the loader lives.
    EXPECT_TRUE(waitUntil([&] { return !images.cachedFavicon(server.url(QStringLiteral("/feeds/icon.png"))).isNull(); }));
    // The cell was fetched and the table shown, yet the image was requested just once.
    EXPECT_EQ(server.requestCount(QStringLiteral("/feeds/icon.png")), 1);
    cell = cellOf(2);
    EXPECT_FALSE(cell->showsPrivateBadge());

    answerSources({}, { bookmarkSite(QStringLiteral("s1"), 5) });
    choose(SidebarSelection::bookmarks());
    cell = cellOf(1);
    // The site row shows its 5, while the row for all bookmarks below has no count at all, not a
    // zero.
    EXPECT_TRUE(cell->count().has_value());
    EXPECT_EQ(cell->count().value_or(QString()), QStringLiteral("5"));
    cell = cellOf(0);
    EXPECT_FALSE(cell->count().has_value());
    // The pane's cells use the loader: it stays until the pane is gone.
    window.reset();
}

TEST_F(FeedFilterTest, AFaviconThatFailsIsAskedForOnceHoweverOftenItsRowPaints)
{
    StaticHttpServer server;
    auto session = std::make_unique<CountingNetworkManager>();
    // The loader takes ownership of the manager, so a plain pointer is kept to read the counts
    // while the loader lives.
    CountingNetworkManager* requests = session.get();
    ImageLoader images(std::move(session), nullptr, nullptr);
    Feed broken = feed(21, 2, QStringLiteral("Broken icon"));
    // The server was given nothing to serve at this path, so the load ends without an image.
    broken.faviconURL = server.url(QStringLiteral("/missing.png")).toString();
    loadChannelFeeds(2, { broken });
    choose(SidebarSelection::channel(2));
    FeedFilterViewController& shown = makePane(&images);

    for (int paint = 0; paint < 5; ++paint) {
        // Unlike update(), repaint() paints before it returns, so each round really draws the row
        // again.
        shown.table()->viewport()->repaint();
        // Loads start in batches on later turns: the first must have begun before "all done" means anything.
        ASSERT_TRUE(waitUntil([&] { return requests->startedCount > 0 && requests->finishedCount == requests->startedCount; }));
        settle();
    }
    // Five paints lead to one request: a failed favicon is remembered and not asked for again on
    // the next paint.
    EXPECT_EQ(server.requestCount(QStringLiteral("/missing.png")), 1);
    // The pane's cells use the loader: it stays until the pane is gone.
    window.reset();
}

TEST_F(FeedFilterTest, ANarrowedPaneNeverScrollsSideways)
{
    // The title is repeated three times so that it is far wider than the pane at both its first
    // width of 260 and the narrowed 200 pixels.
    loadChannelFeeds(2, { feed(21, 2, QStringLiteral("A feed whose title is far wider than the pane ").repeated(3)) });
    choose(SidebarSelection::channel(2));
    FeedFilterViewController& shown = makePane();
    shown.resize(200, 500);
    settle();
    EXPECT_FALSE(shown.table()->horizontalScrollBar()->isVisible());
}

TEST_F(FeedFilterTest, TheListFollowsASwitchBetweenLightAndDark)
{
    FeedFilterViewController& shown = makePane();
    const QPalette light = QGuiApplication::palette();
    // This palette belongs to the whole application, so it has to be put back for the tests that
    // follow. The check in between is an EXPECT, which lets the test go on to the restoring call
    // even when it fails.
    QGuiApplication::setPalette(Appearance::palette(true, light));
    settle();
    EXPECT_EQ(shown.table()->palette().color(QPalette::Base), Theme::appBackground().resolve(true));
    QGuiApplication::setPalette(light);
    settle();
    // The expected colour is worked out from the restored palette itself, so it fits whatever
    // appearance the application started with.
    EXPECT_EQ(shown.table()->palette().color(QPalette::Base), Theme::appBackground().resolve(light));
}

TEST_F(FeedFilterTest, RowsAreTallerThanTheSidebarsAndTellNewslettersAndPrivateFeedsInTheirTooltips)
{
    Feed letters = feed(21, 2, QStringLiteral("Letters"));
    letters.isNewsletter = true;
    // A newsletter is private too: its own suffix wins.
    letters.isPrivate = true;
    Feed hidden = feed(23, 2, QStringLiteral("Hidden"));
    hidden.isPrivate = true;
    loadChannelFeeds(2, { letters, feed(22, 2), hidden });
    choose(SidebarSelection::channel(2));
    FeedFilterViewController& shown = makePane();

    auto* cells = qobject_cast<SidebarCellDelegate*>(shown.table()->itemDelegate());
    ASSERT_TRUE(cells);
    const std::vector<QString> tooltips { QStringLiteral("All feeds"), QStringLiteral("Letters — Newsletter"),
        QStringLiteral("Feed 22"), QStringLiteral("Hidden — Private subscription") };
    // Stops the test on a mismatch, because the loop below takes its row numbers from the number
    // of tooltips.
    ASSERT_EQ(shown.rows().size(), tooltips.size());
    for (int row = 0; row < int(tooltips.size()); ++row) {
        const QModelIndex index = shown.table()->model()->index(row, 0);
        // The height is checked for the top row as well as for the feeds, so all four rows must be
        // equally tall.
        EXPECT_EQ(shown.table()->visualRect(index).height(), 32) << row;
        EXPECT_EQ(cells->cell(index)->toolTip(), tooltips[size_t(row)]) << row;
    }
}

TEST_F(FeedFilterTest, AChannelWithoutItsFeedsAsksForThemAndShowsThemOnArrival)
{
    makePane();
    // Building the fixture may already have asked for feeds, so the test looks at the increase and
    // not at the total.
    const size_t asked = navigation.feedsCall.calls.size();
    choose(SidebarSelection::channel(2));
    // Until the answer arrives the pane shows the top row alone, without leaving the feeds of
    // another channel in place.
    EXPECT_EQ(titles(), (std::vector<QString> { QStringLiteral("All feeds") }));
    ASSERT_EQ(navigation.feedsCall.calls.size(), asked + 1);
    // The first argument of the recorded call is the channel whose feeds are wanted.
    EXPECT_EQ(std::get<0>(navigation.feedsCall.calls.back()), 2);

    feedAnswers.succeed(feedAnswers.count() - 1, { feed(21, 2) });
    settle();
    EXPECT_EQ(titles(), (std::vector<QString> { QStringLiteral("All feeds"), QStringLiteral("Feed 21") }));
}

TEST_F(FeedFilterTest, AMouseChoiceCountsOnReleaseAndTheKeyboardAtOnce)
{
    choose(SidebarSelection::frontPage());
    FeedFilterViewController& shown = makePane();
    EXPECT_EQ(selectedRow(), 0);
    QWidget* viewport = shown.table()->viewport();

    // Row 2 is Feed 30. The press moves the highlight but leaves the state on the front page; only
    // the release passes the choice on.
    QTest::mousePress(viewport, Qt::LeftButton, {}, centreOf(2));
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(state->selection(), SidebarSelection::frontPage());
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, centreOf(2));
    settle();
    EXPECT_EQ(state->selection(), SidebarSelection::feed(std::nullopt, 30));
    // The whole now stands for the latest posts.
    EXPECT_EQ(shown.rows()[0].selection, SidebarSelection::latest());
    EXPECT_EQ(selectedRow(), 2);

    shown.table()->setFocus();
    // Moves from row 2 to row 1, which is Feed 11. No release is involved, so the key press itself
    // has to change the state.
    QTest::keyClick(shown.table(), Qt::Key_Up);
    settle();
    EXPECT_EQ(state->selection(), SidebarSelection::feed(std::nullopt, 11));
}

TEST_F(FeedFilterTest, ReloadingNeverSendsItsOwnRowBack)
{
    choose(SidebarSelection::channel(1));
    makePane();
    // Selected elsewhere while the pane shows the same rows: the pane follows and stays quiet.
    testing_support::NotificationRecorder recorder;
    // The recorder is created after the pane, so it sees only what follows from this change.
    state->setSelection(SidebarSelection::feed(1, 11));
    settle();
    EXPECT_EQ(selectedRow(), 1);
    // The single notification is the one from setSelection. A second would mean that the pane had
    // sent its own row change back to the state.
    EXPECT_EQ(recorder.count(NotificationName::selectionChanged), 1);
    EXPECT_EQ(state->selection(), SidebarSelection::feed(1, 11));
}

TEST_F(FeedFilterTest, SourcesLoadOnlyWhileSignedIn)
{
    // Has to be set before the pane is built, because a signed-in pane asks for its sources while
    // it is being shown.
    signedIn = false;
    choose(SidebarSelection::highlights(std::nullopt));
    FeedFilterViewController& shown = makePane();
    EXPECT_EQ(highlightAnswers.count(), 0u);
    EXPECT_EQ(siteAnswers.count(), 0u);
    EXPECT_EQ(titles(), (std::vector<QString> { QStringLiteral("All highlights") }));
    EXPECT_FALSE(shown.errorLabel()->isVisible());

    signedIn = true;
    NotificationCenter::shared().post(NotificationName::authStateChanged);
    // Nothing is settled before the counts are read, so the pane must start both requests while
    // the notification is being posted.
    EXPECT_EQ(highlightAnswers.count(), 1u);
    EXPECT_EQ(siteAnswers.count(), 1u);
}

TEST_F(FeedFilterTest, AFailedSourceLoadIsShownOnlyForCollectionsUntilALoadSucceeds)
{
    choose(SidebarSelection::bookmarks());
    FeedFilterViewController& shown = makePane();
    // Highlights and sites belong to one load. Here the first succeeds and the second fails, to
    // show what becomes of the half that arrived.
    highlightAnswers.succeed(highlightAnswers.count() - 1, { highlightSource(QStringLiteral("h1"), 1) });
    siteAnswers.fail(siteAnswers.count() - 1, APIError::http(500, QStringLiteral("offline")));
    EXPECT_TRUE(waitUntil([&] { return shown.errorLabel()->isVisible(); }));
    EXPECT_EQ(shown.errorLabel()->text(), QStringLiteral("Couldn't load sources — use Refresh"));
    EXPECT_EQ(titles(), (std::vector<QString> { QStringLiteral("All bookmarks") }));
    // The highlights did arrive, but a load with one failed half keeps neither result.
    EXPECT_TRUE(shown.highlightFeeds().empty());

    // Refresh asks again; success clears the line.
    NotificationCenter::shared().post(NotificationName::bookmarksChanged);
    // The message goes away as soon as a new load starts, before either half has been answered.
    EXPECT_FALSE(shown.errorLabel()->isVisible());
    answerSources({}, { bookmarkSite(QStringLiteral("s1"), 5) });
    EXPECT_TRUE(waitUntil([&] { return titles().size() == 2; }));
    EXPECT_FALSE(shown.errorLabel()->isVisible());
    EXPECT_EQ(titles(), (std::vector<QString> { QStringLiteral("All bookmarks"), QStringLiteral("Site s1") }));

    // The same failure while a channel is shown says nothing.
    choose(SidebarSelection::channel(1));
    // A change to the highlights loads both sources again, so the site request also has a new
    // entry to answer.
    NotificationCenter::shared().post(NotificationName::highlightsChanged);
    highlightAnswers.fail(highlightAnswers.count() - 1, APIError::http(500, QStringLiteral("offline")));
    siteAnswers.succeed(siteAnswers.count() - 1, {});
    settle();
    EXPECT_FALSE(shown.errorLabel()->isVisible());
}

TEST_F(FeedFilterTest, OnlyTheNewestSourceLoadCounts)
{
    choose(SidebarSelection::bookmarks());
    makePane();
    // Remembers the load that is still open. The notification then starts another at older + 1,
    // which brings the count to older + 2.
    const size_t older = siteAnswers.count() - 1;
    NotificationCenter::shared().post(NotificationName::bookmarksChanged);
    ASSERT_EQ(siteAnswers.count(), older + 2);
    const std::vector<QString> newest { QStringLiteral("All bookmarks"), QStringLiteral("Site new") };
    highlightAnswers.succeed(older + 1, {});
    siteAnswers.succeed(older + 1, { bookmarkSite(QStringLiteral("new"), 1) });
    EXPECT_TRUE(waitUntil([&] { return titles() == newest; }));
    // The older load is answered last, as happens when a slow reply is overtaken. Its "Site old"
    // must not replace the newer row.
    highlightAnswers.succeed(older, {});
    siteAnswers.succeed(older, { bookmarkSite(QStringLiteral("old"), 1) });
    settle();
    EXPECT_EQ(titles(), newest);
}

TEST_F(FeedFilterTest, ContextMenusOfferWhatTheFeedAndChannelAllow)
{
    choose(SidebarSelection::channel(1));
    FeedFilterViewController& shown = makePane();
    // The top row stands for no single feed, so it has neither a menu nor a context feed.
    EXPECT_EQ(menuFor(0), QStringList());
    EXPECT_FALSE(shown.contextFeed().has_value());
    // Channel 2 is the only target: channel 1 already holds the feed, and channel 3 is merely
    // subscribed to.
    EXPECT_EQ(menuFor(1),
        (QStringList { "Copy Feed URL", "Move to", "  Channel 2", "Remove from Channel…" }));
    EXPECT_EQ(shown.contextFeed()->id, 11);
    EXPECT_EQ(shown.contextChannelID(), 1);
    // For a newsletter the settings command takes the place of copying the address.
    EXPECT_EQ(menuFor(2), (QStringList { "Newsletter Settings…", "Move to", "  Channel 2", "Remove from Channel…" }));

    // Acts on the feed of the last menu, here number 12, although that menu did not offer the
    // command.
    shown.copyFeedURL();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://example.test/12.xml"));

    // Home lists have no channel, so only the first command.
    choose(SidebarSelection::latest());
    EXPECT_EQ(menuFor(1), QStringList { "Copy Feed URL" });
    EXPECT_FALSE(shown.contextChannelID().has_value());
}

TEST_F(FeedFilterTest, NewsletterSettingsOpenOnceAsASheet)
{
    choose(SidebarSelection::channel(1));
    FeedFilterViewController& shown = makePane();
    // Opening the menu on row 2 makes the newsletter, feed 12, the one the next calls act on.
    menuFor(2);
    shown.showNewsletterSettings();
    // The second call must not add another sheet while the first is open.
    shown.showNewsletterSettings();
    const auto sheets = window->findChildren<QDialog*>();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets[0]->isVisible());
    EXPECT_EQ(sheets[0]->windowModality(), Qt::WindowModal);

    // Not for a feed that is no newsletter.
    sheets[0]->close();
    // Lets the closed sheet be deleted. The search below also finds hidden dialogs, so a leftover
    // would be taken for a new one.
    settle();
    menuFor(1);
    shown.showNewsletterSettings();
    EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());
}

TEST_F(FeedFilterTest, AFeedWithoutAddressInASubscribedChannelHasNoMenu)
{
    Feed blank = feed(31, 3);
    // Without an address there is nothing to copy, and in a channel the user does not own there is
    // no moving or removing, so no command is left.
    blank.url.clear();
    loadChannelFeeds(3, { blank });
    choose(SidebarSelection::channel(3));
    makePane();
    EXPECT_EQ(menuFor(1), QStringList());
}

// Channel 1 is the only channel the user owns.
class LoneChannelFilterTest : public FeedFilterTest {
protected:
    LoneChannelFilterTest()
        : FeedFilterTest({ channel(1, true), channel(3, false) })
    {
    }
};

// The other owned channel's name holds an ampersand, as names people type do.
class AmpersandChannelFilterTest : public FeedFilterTest {
protected:
    AmpersandChannelFilterTest()
        : FeedFilterTest({ channel(1, true), channel(2, true, QStringLiteral("R&D")), channel(3, false) })
    {
    }
};

TEST_F(AmpersandChannelFilterTest, ChannelNamesInTheMoveMenuMarkNoShortcut)
{
    choose(SidebarSelection::channel(1));
    FeedFilterViewController& shown = makePane();
    menuFor(1);
    QMenu* moveTo = nullptr;
    // The move entry is recognised by having a submenu, since the other commands have none.
    for (QAction* action : shown.contextMenu()->actions()) {
        if (action->menu())
            moveTo = action->menu();
    }
    ASSERT_NE(moveTo, nullptr);
    ASSERT_EQ(moveTo->actions().size(), 1);
    QAction* target = moveTo->actions().first();
    // Qt takes a single ampersand in an action's text as a shortcut mark, so a bare "R&D" would
    // become "RD" with a shortcut on D. The icon text has such marks stripped, so it shows the
    // name as the user sees it.
    EXPECT_EQ(target->iconText(), QStringLiteral("R&D"));
    EXPECT_TRUE(QKeySequence::mnemonic(target->text()).isEmpty());
}

TEST_F(LoneChannelFilterTest, RemovingIsOfferedWithNowhereToMoveTo)
{
    choose(SidebarSelection::channel(1));
    makePane();
    // The move entry is missing altogether instead of opening an empty submenu, and removing does
    // not depend on it.
    EXPECT_EQ(menuFor(1), (QStringList { "Copy Feed URL", "Remove from Channel…" }));
}

TEST_F(FeedFilterTest, OnlyFeedsOfAnOwnedLoadedChannelCanBeDragged)
{
    // Channel 3 gets its feeds as well, so the refusal further down comes from its not being owned
    // and not from a missing list.
    loadChannelFeeds(3, { feed(31, 3) });
    choose(SidebarSelection::channel(1));
    FeedFilterViewController& shown = makePane();

    EXPECT_EQ(shown.pasteboardWriter(0), nullptr);
    // A refused row must not mark the table as dragging; the flag is set only once a feed has
    // really been handed out.
    EXPECT_FALSE(shown.table()->navigationDrag.beganDragging);
    // The caller owns the returned data, so it goes into a unique_ptr at once.
    std::unique_ptr<QMimeData> data(shown.pasteboardWriter(3));
    ASSERT_TRUE(data);
    EXPECT_EQ(FeedDrag::decode(data->data(PasteboardType::quenlarkFeed())), (FeedDrag { 1, 13 }));
    EXPECT_TRUE(shown.table()->navigationDrag.beganDragging);

    choose(SidebarSelection::channel(3));
    EXPECT_EQ(shown.pasteboardWriter(1), nullptr);
    choose(SidebarSelection::latest());
    EXPECT_EQ(shown.pasteboardWriter(1), nullptr);
}

TEST_F(FeedFilterTest, ProposesOnlyRealReordersFromItsOwnTable)
{
    choose(SidebarSelection::channel(1));
    FeedFilterViewController& shown = makePane();
    const auto drag = feedDrag(1, 13);
    // Stands for some other widget as the source of the drag.
    QObject elsewhere;

    const auto order = shown.proposedOrder(*drag, shown.table(), 1);
    ASSERT_TRUE(order);
    // Row 1 is the gap above the first feed, because row 0 is "All feeds". Feed 13 moves there,
    // and 11, 12, 13 becomes 13, 11, 12.
    EXPECT_EQ(order->first, (std::vector<qint64> { 13, 11, 12 }));
    // The second part of the proposal is the channel whose order changes.
    EXPECT_EQ(order->second, 1);

    struct Refusal {
        const char* why;
        const QObject* source;
        int row;
        qint64 channelID;
    };
    // Feed 13 is at row 3. Dropping it at 3 puts it before itself and at 4 right after itself, and
    // both leave the order at 11, 12, 13. The other refusals concern the top row, the source of
    // the drag and the channel it came from.
    for (const Refusal& refusal : { Refusal { "onto All feeds", shown.table(), 0, 1 },
             Refusal { "onto its own place", shown.table(), 3, 1 }, Refusal { "just below itself", shown.table(), 4, 1 },
             Refusal { "from another program", nullptr, 1, 1 }, Refusal { "from another list", &elsewhere, 1, 1 },
             Refusal { "out of another channel", shown.table(), 1, 2 } }) {
        EXPECT_FALSE(shown.proposedOrder(*feedDrag(refusal.channelID, 13), refusal.source, refusal.row)) << refusal.why;
    }
    QMimeData junk;
    // The channel number is a string here and the feed number is absent, so no drag can be read
    // from the data.
    junk.setData(PasteboardType::quenlarkFeed(), "{\"channelID\":\"1\"}");
    EXPECT_FALSE(shown.proposedOrder(junk, shown.table(), 1));

    choose(SidebarSelection::channel(3));
    // The table and the channel number both match, but the order of a subscribed channel is not
    // the user's to change.
    EXPECT_FALSE(shown.proposedOrder(*feedDrag(3, 30), shown.table(), 1));
}

TEST_F(FeedFilterTest, ADropSavesTheOrderAndRefusesMoreWhileSaving)
{
    choose(SidebarSelection::channel(1));
    FeedFilterViewController& shown = makePane();
    ASSERT_TRUE(shown.acceptDrop(*feedDrag(1, 13), shown.table(), 1));
    settle();
    ASSERT_EQ(navigation.reorderFeedsCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(navigation.reorderFeedsCall.calls[0]), (std::vector<qint64> { 13, 11, 12 }));
    // The new order is on show although the server has not answered yet.
    EXPECT_EQ(titles(), (std::vector<QString> { "All feeds", "Feed 13", "Feed 11", "Letters" }));

    // While the save is open, neither a second drop nor the start of another drag is accepted.
    EXPECT_FALSE(shown.acceptDrop(*feedDrag(1, 11), shown.table(), 1));
    EXPECT_EQ(shown.pasteboardWriter(1), nullptr);

    const APIError refusal = APIError::http(500, QStringLiteral("The server said no."));
    reorderAnswers.fail(0, refusal);
    settle();
    // The previous order is back at once; the failure is reported once the list is read again.
    EXPECT_EQ(titles(), (std::vector<QString> { "All feeds", "Feed 11", "Letters", "Feed 13" }));
    feedAnswers.succeed(feedAnswers.count() - 1, channelFeeds);
    settle();
    QMessageBox* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Couldn't save feed order"));
    EXPECT_EQ(alert->informativeText(), refusal.message());
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
}

TEST_F(FeedFilterTest, AFailedMoveIsReportedWithTheFeedTitle)
{
    choose(SidebarSelection::channel(1));
    FeedFilterViewController& shown = makePane();
    menuFor(1);
    // Only the target channel is passed in. The feed and the channel it leaves come from the menu
    // opened on row 1.
    shown.moveFeed(2);
    settle();
    ASSERT_EQ(navigation.moveFeedCall.calls.size(), 1u);
    // The recorded order is feed, old channel, new channel.
    EXPECT_EQ(navigation.moveFeedCall.calls[0], std::make_tuple(qint64(11), qint64(1), qint64(2)));
    reorderAnswers.fail(reorderAnswers.count() - 1, APIError::http(500, QStringLiteral("No room.")));
    settle();
    // Both lists are read again before the failure is reported.
    feedAnswers.succeed(feedAnswers.count() - 1, channelFeeds);
    // The two lists are read one after the other. Settling after the first answer lets the second
    // request start, which makes it the newest and the one answered next.
    settle();
    feedAnswers.succeed(feedAnswers.count() - 1, {});
    settle();
    QMessageBox* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), QStringLiteral("Couldn’t move “Feed 11”"));
}

TEST_F(FeedFilterTest, RemovingAFeedAsksFirst)
{
    choose(SidebarSelection::channel(1));
    FeedFilterViewController& shown = makePane();
    menuFor(1);

    // Returns while the question is still open, so the test can read the box and click its
    // buttons.
    shown.removeFeed();
    QMessageBox* confirmation = shownAlert();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->text(), QStringLiteral("Remove “Feed 11” from this channel?"));
    EXPECT_EQ(confirmation->informativeText(), QStringLiteral("The feed stays available to add to other channels."));
    QAbstractButton* cancel = nullptr;
    // The buttons are looked up by their label, so a changed wording also makes this test fail.
    for (QAbstractButton* button : confirmation->buttons()) {
        if (button->text() == QStringLiteral("Cancel"))
            cancel = button;
    }
    ASSERT_TRUE(cancel);
    cancel->click();
    settle();
    // Cancelling must not send anything for this feed and channel.
    EXPECT_TRUE(transport->sentTo(QStringLiteral("/feeds/11/channels/1")).empty());

    // Works without opening the menu again, since feed 11 is still the context feed after the
    // cancelled attempt.
    shown.removeFeed();
    confirmation = shownAlert();
    ASSERT_TRUE(confirmation);
    for (QAbstractButton* button : confirmation->buttons()) {
        if (button->text() == QStringLiteral("Remove"))
            button->click();
    }
    settle();
    const auto removals = transport->sentTo(QStringLiteral("/feeds/11/channels/1"));
    // Exactly one request goes out for the two questions, the one that was confirmed.
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0].method, QByteArray("DELETE"));
}

} // namespace
