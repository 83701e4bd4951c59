/*
 * Turns the state's selection into a list of narrower choices, and a chosen row back into that
 * selection. Notifications lead to reload(), which rebuilds the rows, hands them to the model and
 * selects the matching one under a flag, so that this doesn't count as the user's choice.
 * Highlight sources and bookmark sites are held here, fetched by loadCollectionSources() under a
 * generation number that drops outdated answers. For drawing, the delegate asks cellFor(), which
 * combines a row with the state's feed and the held lists.
 */
#include "UI/MainWindow/FeedFilterViewController.h"

#include "Auth/AuthStore.h"
#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/AppError.h"
#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/AppBackground.h"
#include "UI/MainWindow/FeedFilterRowModel.h"
#include "UI/Sidebar/NavigationTableView.h"
#include "UI/Sidebar/SidebarCellDelegate.h"
#include "UI/Sidebar/SidebarCellView.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <algorithm>
#include <QVBoxLayout>

namespace {
const QString feedFilterCellIdentifier = QStringLiteral("feedFilter");

// One collection source load's two lists.
QCoro::Task<std::vector<HighlightFeed>> feedFilterSharedHighlightFeeds()
{
    return APIClient::shared().highlightFeeds();
}

QCoro::Task<std::vector<BookmarkSite>> feedFilterSharedBookmarkSites()
{
    return APIClient::shared().bookmarkSites();
}
} // namespace

FeedFilterViewController::FeedFilterViewController(AppState* state, Sources sources, ImageLoader* images,
    QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_sources(std::move(sources))
    , m_table(new NavigationTableView)
    , m_errorLabel(AntialiasedLabel::wrapping(QString()))
    , m_menu(new QMenu(this))
{
    // Each absent source is filled in by itself, so a caller may replace just one. Later code
    // calls the three functions without checking them, which an empty std::function would answer
    // with an exception.
    if (!m_sources.highlightFeeds)
        m_sources.highlightFeeds = feedFilterSharedHighlightFeeds;
    if (!m_sources.bookmarkSites)
        m_sources.bookmarkSites = feedFilterSharedBookmarkSites;
    if (!m_sources.isSignedIn)
        m_sources.isSignedIn = [] { return AuthStore::shared().isSignedIn(); };

    m_errorLabel->setFont(Theme::ui(11));
    m_errorLabel->setForegroundRole(QPalette::PlaceholderText);
    m_errorLabel->hide();

    // The check during a drag and the drop itself both go through proposedOrder(), so a place that
    // is offered is judged by the same rules when the drop arrives.
    m_model = new FeedFilterRowModel(
        {
            [this](int row) { return pasteboardWriter(row); },
            [this](const QMimeData& data, int row) { return proposedOrder(data, m_table->dropSource(), row).has_value(); },
            [this](const QMimeData& data, int row) { return acceptDrop(data, m_table->dropSource(), row); },
        },
        this);
    m_table->setModel(m_model);
    m_table->setAccessibleName(QStringLiteral("Filter by feed"));
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows elide their titles to the pane's width, however narrow.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyAppBackground(*m_table);
    auto* cells = new SidebarCellDelegate(*m_table,
        [this](SidebarCellDelegate& cells, const QModelIndex& index) { return cellFor(cells, index.row()); }, images);
    // The pane's own row height hides nothing of the list: it only sets how much space the
    // delegate gives a row.
    cells->setRowHeight(rowHeight);
    m_table->connectHost(*this, &FeedFilterViewController::applyUserSelection,
        &FeedFilterViewController::selectionDidChange, &FeedFilterViewController::menuNeedsUpdate, *m_menu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    // The error line is 24 pixels narrower than the list, centred over it.
    m_errorLabel->setContentsMargins(12, 0, 12, 0);
    // The label and the table were created without a parent; adding them to this widget's layout
    // makes the pane their owner.
    layout->addWidget(m_errorLabel);
    layout->addWidget(m_table, 1);

    NotificationCenter& notifications = NotificationCenter::shared();
    // These changes affect rows that come from the state, so rebuilding is enough and nothing is
    // fetched for the collections.
    for (const QString& name : { NotificationName::channelsChanged, NotificationName::selectionChanged,
             NotificationName::savedSearchesChanged })
        notifications.observe(name, this, [this](QObject*) { reload(); });
    // These can make the held highlight sources and bookmark sites outdated, so both lists are
    // fetched again. Coming back to the application does the same below.
    for (const QString& name : { NotificationName::highlightsChanged, NotificationName::authStateChanged,
             NotificationName::bookmarksChanged })
        notifications.observe(name, this, [this](QObject*) { loadCollectionSources(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState applicationState) {
        if (applicationState == Qt::ApplicationActive)
            loadCollectionSources();
    });

    loadCollectionSources();
    reload();
}

const std::vector<FeedFilterRow>& FeedFilterViewController::rows() const
{
    return m_model->rows();
}

void FeedFilterViewController::reload()
{
    const SidebarSelection& selection = m_state.selection();
    const bool collection = isCollectionSelected();
    // The text outlives its display: selecting a channel hides the line, and going back to
    // bookmarks or highlights shows it again as long as no new load has cleared it.
    m_errorLabel->setVisible(collection && !m_errorLabel->text().isEmpty());
    if (selection.as<SidebarSelection::BookmarkSite>() || selection.as<SidebarSelection::Bookmarks>())
        m_table->setAccessibleName(QStringLiteral("Filter bookmarks by site"));
    else if (selection.as<SidebarSelection::Highlights>())
        m_table->setAccessibleName(QStringLiteral("Filter highlights by source"));
    else
        m_table->setAccessibleName(QStringLiteral("Filter by feed"));

    // Built before the reset begins, so the old rows stay in the model while the state is being
    // read.
    std::vector<FeedFilterRow> rows = rowsForSelection();
    // Selecting a row here would otherwise reach applyUserSelection() through selectionDidChange()
    // and write to the state that is just being shown.
    m_applyingSelection = true;
    m_model->setRows(std::move(rows));
    selectCurrentRow();
    m_applyingSelection = false;
}

// Picks the branch by the kind of selection and puts the row for the whole first. A selection of
// some other kind yields no rows. Choosing a feed, site or source keeps its siblings listed,
// because the narrowed selection takes the same branch as the whole.
std::vector<FeedFilterRow> FeedFilterViewController::rowsForSelection()
{
    const SidebarSelection& selection = m_state.selection();
    std::vector<FeedFilterRow> rows;
    const auto allFeedsRow = [&](const SidebarSelection& whole) {
        rows.push_back({ QStringLiteral("All feeds"), whole, std::nullopt, std::nullopt, false });
    };
    const auto everyFeed = [&] {
        for (const Feed& feed : m_state.allFeeds())
            rows.push_back({ feed.title, SidebarSelection::feed(std::nullopt, feed.id), std::nullopt, std::nullopt, false });
    };

    // A feed chosen within a channel counts as that channel: with feed 7 of channel 3 selected,
    // channelID is 3 and the pane goes on listing the feeds of channel 3.
    std::optional<qint64> channelID;
    if (const auto* channel = selection.as<SidebarSelection::Channel>())
        channelID = channel->id;
    else if (const auto* feed = selection.as<SidebarSelection::Feed>())
        channelID = feed->channelID;

    if (channelID) {
        // Asked for before the map is read. While the channel has no entry there, the list
        // consists of “All feeds” alone until a later reload finds its feeds.
        m_state.ensureFeedsLoaded(*channelID);
        allFeedsRow(SidebarSelection::channel(*channelID));
        const auto& feedsByChannel = m_state.feedsByChannel();
        if (const auto found = feedsByChannel.find(*channelID); found != feedsByChannel.end()) {
            for (const Feed& feed : found->second)
                rows.push_back({ feed.title, SidebarSelection::feed(*channelID, feed.id), std::nullopt, std::nullopt, false });
        }
    } else if (selection.as<SidebarSelection::Feed>() || selection.as<SidebarSelection::Latest>()) {
        // A feed that gets here has no channel, since one with a channel was handled above. Its
        // whole is therefore the latest list.
        allFeedsRow(SidebarSelection::latest());
        everyFeed();
    } else if (selection.as<SidebarSelection::FrontPage>()) {
        allFeedsRow(SidebarSelection::frontPage());
        everyFeed();
    } else if (const auto* search = selection.as<SidebarSelection::SavedSearch>()) {
        allFeedsRow(SidebarSelection::savedSearch(search->id, std::nullopt));
        const auto& savedSearchFeeds = m_state.savedSearchFeeds();
        if (const auto found = savedSearchFeeds.find(search->id); found != savedSearchFeeds.end()) {
            for (const SavedSearchFeed& feed : found->second) {
                // These rows carry their own count, icon and private flag, because cellFor() and
                // faviconFor() take them from the row for a saved search and don't look up the
                // feed in the state.
                rows.push_back({ feed.title, SidebarSelection::savedSearch(search->id, feed.id), feed.matchCount,
                    feed.faviconURL ? ImageLoader::resolve(*feed.faviconURL) : std::nullopt, feed.isPrivate });
            }
        }
    } else if (selection.as<SidebarSelection::BookmarkSite>() || selection.as<SidebarSelection::Bookmarks>()) {
        // While the sites are loading, or after a failed load, m_bookmarkSites is empty and this
        // row stands alone.
        rows.push_back({ QStringLiteral("All bookmarks"), SidebarSelection::bookmarks(), std::nullopt, std::nullopt, false });
        for (const BookmarkSite& site : m_bookmarkSites)
            rows.push_back({ site.title, SidebarSelection::bookmarkSite(site.slug), site.count, std::nullopt, false });
    } else if (selection.as<SidebarSelection::Highlights>()) {
        // The whole and a single source are the same kind of selection, told apart by the slug; no
        // slug means the whole.
        rows.push_back({ QStringLiteral("All highlights"), SidebarSelection::highlights(std::nullopt), std::nullopt,
            std::nullopt, false });
        for (const HighlightFeed& source : m_highlightFeeds)
            rows.push_back({ source.title, SidebarSelection::highlights(source.slug), source.count, std::nullopt, false });
    }
    return rows;
}

void FeedFilterViewController::selectCurrentRow()
{
    const auto& rows = m_model->rows();
    const auto match = std::find_if(rows.begin(), rows.end(),
        [&](const FeedFilterRow& row) { return row.selection == m_state.selection(); });
    // The selected feed or site may be missing from the rows, for instance before its list has
    // loaded. The reset has already cleared the table's selection, so no row is highlighted and
    // the state keeps its selection.
    if (match == rows.end())
        return;
    const QModelIndex index = m_model->index(int(match - rows.begin()));
    // Sets the current index too, so that keyboard movement continues from the highlighted row.
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void FeedFilterViewController::selectionDidChange()
{
    // Two cases are held back: a selection made by reload(), and one made while the table tracks
    // the mouse, where the state waits for the button to go up.
    if (m_applyingSelection || m_table->navigationDrag.isTracking)
        return;
    applyUserSelection();
}

void FeedFilterViewController::applyUserSelection()
{
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    // An empty selection says nothing about what to show, so the state is left as it is.
    if (selected.size() != 1)
        return;
    const int row = selected.first().row();
    if (row >= 0 && size_t(row) < m_model->rows().size())
        m_state.setSelection(m_model->rows()[size_t(row)].selection);
}

bool FeedFilterViewController::isCollectionSelected() const
{
    const SidebarSelection& selection = m_state.selection();
    return selection.as<SidebarSelection::BookmarkSite>() || selection.as<SidebarSelection::Highlights>()
        || selection.as<SidebarSelection::Bookmarks>();
}

// Starts over: the old lists and message go at once, then a new load begins if someone is signed
// in.
void FeedFilterViewController::loadCollectionSources()
{
    // Raised even when no load follows, so signing out also invalidates a load still under way. If
    // load 4 is running and this makes the number 5, the answer of load 4 is dropped.
    const quint64 generation = ++m_generation;
    // Has to precede reload(), which decides from this text whether the error line is visible.
    m_errorLabel->clear();
    m_highlightFeeds.clear();
    m_bookmarkSites.clear();
    // Removes the rows of the old lists right away, so they don't remain after signing out or
    // during a slow load.
    reload();
    if (!m_sources.isSignedIn())
        return;
    detach(loadSources(generation));
}

QCoro::Task<void> FeedFilterViewController::loadSources(quint64 generation)
{
    // The pane can be destroyed while a request is awaited; after that, only this pointer may be
    // consulted before a member is touched.
    QPointer<FeedFilterViewController> self(this);
    // Both requests are under way before either is awaited.
    QCoro::Task<std::vector<HighlightFeed>> highlights = m_sources.highlightFeeds();
    QCoro::Task<std::vector<BookmarkSite>> sites = m_sources.bookmarkSites();
    std::optional<std::vector<HighlightFeed>> loadedHighlights;
    std::optional<std::vector<BookmarkSite>> loadedSites;
    try {
        // Each request has its own try block, so a failure of the first still lets the second be
        // awaited. A failure shows only as an optional left empty.
        loadedHighlights = co_await std::move(highlights);
    } catch (const std::exception&) {
    }
    try {
        loadedSites = co_await std::move(sites);
    } catch (const std::exception&) {
    }
    // The order matters: m_generation belongs to the pane and can be read only once the pane is
    // known to exist.
    if (!self || m_generation != generation)
        co_return;
    // Both lists are taken or neither is. An empty list that loaded counts as success, unlike an
    // empty optional.
    if (loadedHighlights && loadedSites) {
        m_highlightFeeds = std::move(*loadedHighlights);
        m_bookmarkSites = std::move(*loadedSites);
        reload();
    } else if (isCollectionSelected()) {
        // The rows need no rebuilding here, as the lists have been empty since the load began.
        m_errorLabel->setText(QStringLiteral("Couldn't load sources — use Refresh"));
        m_errorLabel->show();
    }
}

// Null for a row outside the model. Otherwise the returned cell is set up afresh from the row and
// the state at the moment of the call.
SidebarCellView* FeedFilterViewController::cellFor(SidebarCellDelegate& cells, int row)
{
    const auto& rows = m_model->rows();
    if (row < 0 || size_t(row) >= rows.size())
        return nullptr;
    const FeedFilterRow& item = rows[size_t(row)];
    bool isPrivate = false;
    bool isNewsletter = false;
    if (const auto* feedRow = item.selection.as<SidebarSelection::Feed>()) {
        // Looked up by id, so the marks follow the state's present feed. If the state doesn't know
        // the feed, the row is drawn without marks.
        if (const std::optional<Feed> feed = m_state.feed(feedRow->feedID)) {
            isPrivate = feed->isPrivate;
            isNewsletter = feed->isNewsletter;
        }
    } else if (const auto* search = item.selection.as<SidebarSelection::SavedSearch>(); search && search->feedID) {
        // The “All feeds” row of a saved search has no feed id and skips this.
        isPrivate = item.isPrivate;
    }
    SidebarCellView& cell = cells.dequeue(feedFilterCellIdentifier);
    // Row 0 stands for the whole and gets the list icon; the rows after it get the feed icon.
    cell.configure(item.title, row == 0 ? AppIcon::list : AppIcon::rss, faviconFor(item), false, isPrivate,
        isNewsletter, item.count, false);
    // A feed that is both a newsletter and private is described as a newsletter, though
    // configure() receives both flags.
    if (isNewsletter)
        cell.setToolTip(item.title + QStringLiteral(" — Newsletter"));
    else if (isPrivate)
        cell.setToolTip(item.title + QStringLiteral(" — Private subscription"));
    else
        cell.setToolTip(item.title);
    return &cell;
}

// Where the address comes from depends on the kind of row: the held lists for sites and sources,
// the state for feeds, the row itself for saved searches. Rows for a whole fall through to no
// favicon.
std::optional<QUrl> FeedFilterViewController::faviconFor(const FeedFilterRow& row) const
{
    const SidebarSelection& selection = row.selection;
    if (const auto* site = selection.as<SidebarSelection::BookmarkSite>()) {
        // Searched by slug because the row was built without its icon. The slug is the link
        // between a row and its site.
        const auto found = std::find_if(m_bookmarkSites.begin(), m_bookmarkSites.end(),
            [&](const BookmarkSite& candidate) { return candidate.slug == site->slug; });
        if (found != m_bookmarkSites.end() && found->faviconURL)
            return ImageLoader::resolve(*found->faviconURL);
        return std::nullopt;
    }
    if (const auto* highlights = selection.as<SidebarSelection::Highlights>(); highlights && highlights->feedSlug) {
        const auto found = std::find_if(m_highlightFeeds.begin(), m_highlightFeeds.end(),
            [&](const HighlightFeed& candidate) { return candidate.slug == *highlights->feedSlug; });
        if (found != m_highlightFeeds.end() && found->faviconURL)
            return ImageLoader::resolve(*found->faviconURL);
        return std::nullopt;
    }
    if (const auto* feedRow = selection.as<SidebarSelection::Feed>()) {
        const std::optional<Feed> feed = m_state.feed(feedRow->feedID);
        if (feed && feed->faviconURL)
            return ImageLoader::resolve(*feed->faviconURL, feed->url);
        return std::nullopt;
    }
    // Already resolved when rowsForSelection() built the row.
    if (const auto* search = selection.as<SidebarSelection::SavedSearch>(); search && search->feedID)
        return row.faviconURL;
    return std::nullopt;
}

QWidget* FeedFilterViewController::hostWindow()
{
    // window() returns the widget itself when it has no window above it, which would make the pane
    // its own host.
    QWidget* top = window();
    return top != this ? top : nullptr;
}
