// What the toolbar says about the window's content: the title of the list, where Back leads
// and whether the open article can be shared.

#include "UI/MainWindow/MainWindowController.h"

#include "State/AppState.h"
#include "Support/DateText.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/PlainText.h"
#include "UI/MainWindow/ArticleBackButton.h"
#include "UI/MainWindow/BrowseTitleView.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "UI/Collections/HighlightToolbarButton.h"

#include <QToolButton>

namespace {

// The saved search's detail: the feed it is narrowed to, else its scope.
std::optional<QString> titlesSavedSearchDetail(const AppState& state, const SidebarSelection::SavedSearch& selection)
{
    // The narrowing feed is found in two steps: the list stored under the search's id, then a scan
    // of it for the feed's id. If either step finds nothing, control falls through to the scope
    // below instead of leaving the detail empty.
    if (selection.feedID) {
        const auto feeds = state.savedSearchFeeds().find(selection.id);
        if (feeds != state.savedSearchFeeds().end()) {
            for (const SavedSearchFeed& feed : feeds->second) {
                if (feed.id == *selection.feedID)
                    return QObject::tr("in %1").arg(feed.title);
            }
        }
    }
    // Gives nullopt only when no saved search carries the id.
    for (const SavedSearch& search : state.savedSearches()) {
        if (search.id == selection.id)
            return search.scopeLabel();
    }
    return std::nullopt;
}

// A relative favicon address is resolved against `base`, the feed's address at the call sites.
// Without a favicon there is nothing to resolve and the result is nullopt; a missing base is
// passed on as an empty string.
std::optional<QUrl> titlesFavicon(const std::optional<QString>& favicon, const std::optional<QString>& base)
{
    if (!favicon)
        return std::nullopt;
    return ImageLoader::resolve(*favicon, base.value_or(QString()));
}

AppIcon titlesChannelSymbol(const Channel& channel)
{
    return channel.isPublic ? AppIcon::group : AppIcon::hash;
}

} // namespace

// Picks title, icon and colour from the kind of selection. toolbarItem() stores the view in
// m_browseTitle before calling this, since a null pointer ends the method at once. A selection
// that matches no branch leaves the view as it was.
void MainWindowController::updateBrowseTitle()
{
    if (!m_browseTitle)
        return;
    const SidebarSelection& selection = m_state.selection();
    const QString listTitle = m_state.listTitle();
    const DynamicColor strong = Theme::gray(12);
    const DynamicColor normal = Theme::gray(11);
    // Both home views show the date instead of the list's title. The clock is read during the
    // call, so the text stays the same until the next update.
    if (selection.as<SidebarSelection::FrontPage>() || selection.as<SidebarSelection::Latest>()) {
        m_browseTitle->configure(DateText::masthead(QDateTime::currentDateTime()), false, std::nullopt,
            AppIcon::quenlark, normal, std::nullopt);
    } else if (selection.as<SidebarSelection::Bookmarks>() || selection.as<SidebarSelection::BookmarkSite>()) {
        m_browseTitle->configure(listTitle, false, std::nullopt, AppIcon::bookmark, normal, std::nullopt);
    } else if (selection.as<SidebarSelection::Highlights>()) {
        m_browseTitle->configure(listTitle, false, std::nullopt, AppIcon::highlight, normal, std::nullopt);
    } else if (const auto* channel = selection.as<SidebarSelection::Channel>()) {
        // A channel the state can't find still gets its title, only without a symbol.
        const std::optional<Channel> found = m_state.channel(channel->id);
        const std::optional<AppIcon> symbol = found ? std::optional(titlesChannelSymbol(*found)) : std::nullopt;
        m_browseTitle->configure(listTitle, false, std::nullopt, symbol, normal, std::nullopt);
    } else if (const auto* feed = selection.as<SidebarSelection::Feed>()) {
        const std::optional<Feed> found = m_state.feed(feed->feedID);
        const std::optional<QUrl> favicon = found ? titlesFavicon(found->faviconURL, found->url) : std::nullopt;
        m_browseTitle->configure(listTitle, true, favicon, std::nullopt, strong, std::nullopt);
    } else if (const auto* search = selection.as<SidebarSelection::SavedSearch>()) {
        m_browseTitle->configure(listTitle, false, std::nullopt, AppIcon::searchAlt, strong,
            titlesSavedSearchDetail(m_state, *search));
    }
}

// Sets two things separately: the badge, which shows an icon with a name, and the accessible name
// with its tool tip. Like the browse title, it needs the button to be stored in its member first.
void MainWindowController::updateArticleBackButton()
{
    if (!m_articleBackButton)
        return;
    BrowseTitleView* badge = m_articleBackButton->badge();
    // One phrase serves both uses: "Highlights" gives the accessible name "Back to Highlights" and
    // the tool tip "Back to Highlights (Ctrl+[)".
    const auto label = [this](const QString& destination) {
        const QString text = tr("Back to %1").arg(destination);
        m_articleBackButton->setAccessibleName(text);
        PlainText::setToolTip(*m_articleBackButton, tr("%1 (Ctrl+[)").arg(text));
    };
    // Tested before the selected item is fetched, because this branch needs no item and would
    // otherwise be lost to the early return below.
    if (isReadingBookmark()) {
        badge->configure(tr("Bookmarks"), false, std::nullopt, AppIcon::bookmark, std::nullopt, std::nullopt);
        label(tr("Bookmarks"));
        return;
    }
    // Without an item the button keeps its present badge and name, which on a new button is the
    // plain "Back" set by toolbarItem().
    const std::optional<FeedItem> item = m_state.selectedItem();
    if (!item)
        return;
    const SidebarSelection& selection = m_state.selection();
    if (selection.as<SidebarSelection::Highlights>()) {
        badge->configure(tr("Highlights"), false, std::nullopt, AppIcon::highlight, std::nullopt, std::nullopt);
        label(tr("Highlights"));
        return;
    }
    // `symbol` decides the badge further down: set, it shows the list; empty, it shows a feed. A
    // channel that isn't found sets neither variable and so ends in the feed branch.
    const QString listTitle = m_state.listTitle();
    std::optional<AppIcon> symbol;
    std::optional<QString> title;
    if (const auto* channel = selection.as<SidebarSelection::Channel>()) {
        if (const std::optional<Channel> found = m_state.channel(channel->id)) {
            title = found->name;
            symbol = titlesChannelSymbol(*found);
        }
    } else if (selection.as<SidebarSelection::SavedSearch>()) {
        symbol = AppIcon::searchAlt;
    } else if (selection.as<SidebarSelection::FrontPage>()) {
        symbol = AppIcon::quenlark;
    } else if (selection.as<SidebarSelection::Latest>()) {
        symbol = AppIcon::news;
    }
    if (symbol) {
        badge->configure(title.value_or(listTitle), false, std::nullopt, symbol, std::nullopt, std::nullopt);
    } else {
        // The article's own feed.
        const auto* feedSelection = selection.as<SidebarSelection::Feed>();
        // In a feed's list the selected feed wins; in other lists that reach this point, the feed
        // the article came from.
        const qint64 feedID = feedSelection ? feedSelection->feedID : item->feedID;
        if (const std::optional<Feed> feed = m_state.feed(feedID)) {
            // The feed's own favicon comes first and the copy carried by the article second; both
            // are resolved against the feed's address.
            const std::optional<QString> favicon = feed->faviconURL ? feed->faviconURL : item->feedFavicon;
            badge->configure(feed->title, true, titlesFavicon(favicon, feed->url), std::nullopt, std::nullopt, std::nullopt);
        } else {
            // The state doesn't hold the feed, so title, favicon and base address all come from
            // the article itself.
            badge->configure(item->feedTitle.value_or(tr("Feed")), true, titlesFavicon(item->feedFavicon, item->feedURL),
                std::nullopt, std::nullopt, std::nullopt);
        }
    }
    // The spoken destination is the list's title even where the badge shows a channel's name or a
    // feed's, so the two texts can differ.
    label(listTitle);
}

void MainWindowController::updateShareButton()
{
    if (!m_shareButton)
        return;
    const std::optional<FeedItem> item = m_state.selectedItem();
    // Disabled without an open article as well as for one that yields no share address.
    m_shareButton->setEnabled(item && item->shareURL());
    // With no article open the general text is used, since privacy is only known from an item.
    m_shareButton->setToolTip(item && item->isPrivate ? tr("Private subscription articles cannot be shared")
                                                      : tr("Share this article on Quenlark"));
}

// Only a saved search's title has a detail that depends on the loaded searches and their feeds, so
// other selections are left alone. The back button is refreshed only while an article is selected.
void MainWindowController::updateSavedSearchTitles()
{
    if (!m_state.selection().as<SidebarSelection::SavedSearch>())
        return;
    updateBrowseTitle();
    if (m_state.selectedItem())
        updateArticleBackButton();
}
