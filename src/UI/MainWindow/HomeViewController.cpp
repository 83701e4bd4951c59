/*
 * Shows either the front page or the list of latest posts, following the application's selection.
 * Both pages are built once and handed to a content host. A selection notification runs update(),
 * which maps the selection to a page number and passes it to the host.
 */
#include "UI/MainWindow/HomeViewController.h"

#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/NotificationNames.h"
#include "UI/Articles/ItemListViewController.h"
#include "UI/FrontPage/FrontPageViewController.h"
#include "UI/MainWindow/ContentHostController.h"

#include <QVBoxLayout>

namespace {
enum HomeViewControllerPane { frontPagePane = 0, latestPane = 1 };

// The pane of a home selection; none for any other selection.
std::optional<HomeViewControllerPane> homePaneFor(const SidebarSelection& selection)
{
    if (selection.as<SidebarSelection::FrontPage>())
        return frontPagePane;
    if (selection.as<SidebarSelection::Latest>())
        return latestPane;
    // A feed selection without a channel belongs to home; one with a channel ID falls through to
    // no pane.
    if (const auto* feed = selection.as<SidebarSelection::Feed>(); feed && !feed->channelID)
        return latestPane;
    return std::nullopt;
}
} // namespace

HomeViewController::HomeViewController(AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_frontPage(new FrontPageViewController(state))
    , m_latest(new ItemListViewController(state))
{
    // The host needs a starting page even when the selection is not a home one, and the list is
    // that fallback.
    const bool showsFrontPage = m_state.selection().as<SidebarSelection::FrontPage>() != nullptr;
    m_host = new ContentHostController({ m_frontPage, m_latest }, showsFrontPage ? frontPagePane : latestPane, {}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_host);

    NotificationCenter::shared().observe(NotificationName::selectionChanged, this, [this](QObject*) { update(); });
    update();
}

void HomeViewController::update()
{
    if (const auto pane = homePaneFor(m_state.selection()))
        m_host->show(*pane, std::nullopt);
}
