/*
 * Turns the application state into the rows of the outline, and choices made in the outline back
 * into changes of that state. Changed channels, profile or saved searches rebuild all rows through
 * reload(); a changed selection runs syncSelection(), which selects the row that stands for it. In
 * the other direction selectionDidChange() passes a choice to applyUserSelection(), which closes
 * the article and sets the state's selection. The flag m_isApplyingSelection keeps the two
 * directions apart: it is up while the sidebar itself changes the outline, so that such a change
 * is not taken for a choice.
 */
#include "UI/Sidebar/SidebarViewController.h"

#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/NotificationNames.h"
#include "UI/Sidebar/NavigationOutlineView.h"
#include "UI/Sidebar/SidebarCellDelegate.h"
#include "UI/Sidebar/SidebarCellView.h"
#include "UI/Sidebar/SidebarOutlineModel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

namespace {
// The row that stands for a selection: home lists and home feed tabs are "Your Front Page",
// a feed is its channel, a filtered saved search is the saved search.
SidebarSelection sidebarRowSelection(const SidebarSelection& selection)
{
    if (selection.as<SidebarSelection::Latest>())
        return SidebarSelection::frontPage();
    // Any feed of channel 7 gives the row of channel 7; a feed without a channel gives the front
    // page.
    if (const auto* feed = selection.as<SidebarSelection::Feed>())
        return feed->channelID ? SidebarSelection::channel(*feed->channelID) : SidebarSelection::frontPage();
    if (selection.as<SidebarSelection::BookmarkSite>())
        return SidebarSelection::bookmarks();
    // Rows for highlights and saved searches are built with nullopt in this place and found by
    // comparison, so the selection sought is brought to the same form.
    if (selection.as<SidebarSelection::Highlights>())
        return SidebarSelection::highlights(std::nullopt);
    if (const auto* search = selection.as<SidebarSelection::SavedSearch>())
        return SidebarSelection::savedSearch(search->id, std::nullopt);
    return selection;
}

std::shared_ptr<SidebarNode> sidebarGroup(const QString& title)
{
    return std::make_shared<SidebarNode>(SidebarNode::Group { title });
}

std::shared_ptr<SidebarNode> sidebarSmartRow(SidebarSelection selection, const QString& title, AppIcon icon)
{
    return std::make_shared<SidebarNode>(SidebarNode::Smart { std::move(selection), title, icon });
}

QString sidebarSavedSearchToolTip(const SavedSearch& search)
{
    // Being unavailable comes first: such a search says so even when it also has new matches.
    if (search.unavailable)
        return search.query + QStringLiteral(" — its channel or feed is no longer available");
    if (const auto label = search.newMatchLabel())
        return search.query + QStringLiteral(" — ") + *label + QStringLiteral(" new");
    return search.query;
}
} // namespace

// Members are initialized in the order of their declaration, so the outline exists before the
// delegate that is built on it. The drop callbacks ask the outline for the drag's source at the
// moment of the call, because the mime data alone does not tell where a drag began.
SidebarViewController::SidebarViewController(AppState& state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_outlineView(new NavigationOutlineView(this))
    , m_model(new SidebarOutlineModel(
          SidebarOutlineModel::DragAndDrop {
              [this](const SidebarNode& node) { return pasteboardWriter(node); },
              [this](const QMimeData& data, const SidebarNode* parent, int index) {
                  return validateDrop(data, m_outlineView->dropSource(), parent, index);
              },
              [this](const QMimeData& data, const SidebarNode* parent, int index) {
                  return acceptDrop(data, m_outlineView->dropSource(), parent, index);
              } },
          this))
    , m_cells(new SidebarCellDelegate(*m_outlineView,
          [this](SidebarCellDelegate& cells, const QModelIndex& index) { return cellFor(cells, index); }))
    , m_menu(new QMenu(this))
{
    // Must precede reload(): setModel() in here gives the outline the selection model that
    // syncSelection() uses.
    buildOutline();

    auto& notifications = NotificationCenter::shared();
    for (const QString& name :
        { NotificationName::channelsChanged, NotificationName::profileChanged, NotificationName::savedSearchesChanged })
        notifications.observe(name, this, [this](const QVariant&) { reload(); });
    notifications.observe(NotificationName::selectionChanged, this, [this](const QVariant&) { syncSelection(); });
    reload();
}

SidebarViewController::~SidebarViewController() = default;

void SidebarViewController::buildOutline()
{
    m_outlineView->setModel(m_model);
    m_outlineView->setAccessibleName(tr("Sidebar"));
    auto* remove = new QAction(m_outlineView);
    remove->setShortcut(QKeySequence::Delete);
    // Limits the key to the time the outline itself has the focus, so that Delete pressed in
    // another widget of the window does not reach the selected channel or search.
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, &SidebarViewController::deleteSelectedItem);
    m_outlineView->addAction(remove);
    m_outlineView->header()->hide();
    m_outlineView->setIndentation(0);
    m_outlineView->setRootIsDecorated(false);
    m_outlineView->setItemsExpandable(false);
    m_outlineView->setExpandsOnDoubleClick(false);
    // Qt then takes the height of one row for all of them, so section headers and rows have to be
    // equally tall.
    m_outlineView->setUniformRowHeights(true);
    m_outlineView->setFrameShape(QFrame::NoFrame);
    m_outlineView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_outlineView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outlineView->viewport()->setAutoFillBackground(false);
    m_outlineView->connectHost(*this, &SidebarViewController::applyUserSelection,
        &SidebarViewController::selectionDidChange, &SidebarViewController::menuNeedsUpdate, *m_menu);
    m_outlineView->navigationDrag.chooseAgain = [this] { Q_EMIT rowChosenAgain(); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addWidget(m_outlineView);
}

const std::vector<std::shared_ptr<SidebarNode>>& SidebarViewController::roots() const
{
    return m_model->roots();
}

void SidebarViewController::reload()
{
    std::vector<std::shared_ptr<SidebarNode>> rows {
        sidebarSmartRow(SidebarSelection::frontPage(), QStringLiteral("Your Front Page"), AppIcon::news),
        sidebarSmartRow(SidebarSelection::bookmarks(), QStringLiteral("Bookmarks"), AppIcon::bookmark),
        sidebarSmartRow(SidebarSelection::highlights(std::nullopt), QStringLiteral("Highlights"), AppIcon::highlight),
    };
    auto owned = sidebarGroup(QStringLiteral("Channels"));
    auto subscribed = sidebarGroup(QStringLiteral("Subscriptions"));
    auto searches = sidebarGroup(QStringLiteral("Saved Searches"));
    // appendChild() numbers the rows as they come, so the order in the state becomes the order
    // within each group.
    for (const Channel& channel : m_state.channels())
        (channel.isOwner ? owned : subscribed)->appendChild(std::make_shared<SidebarNode>(channel));
    for (const SavedSearch& search : m_state.savedSearches())
        searches->appendChild(std::make_shared<SidebarNode>(search));
    // The "Channels" header stays even without rows; the other two groups appear only when they
    // have some.
    rows.push_back(owned);
    for (auto& group : { subscribed, searches }) {
        if (!group->children().empty())
            rows.push_back(group);
    }

    // Raised across both the reset and the expansion, so that a selection change caused by either
    // does not reach the state as a choice.
    m_isApplyingSelection = true;
    m_model->setRoots(std::move(rows));
    // A group the person collapsed opens again with every rebuild (only groups have rows).
    m_outlineView->expandAll();
    m_isApplyingSelection = false;
    // The old selection went with the old rows. This comes after the flag is lowered because
    // syncSelection() raises and lowers it itself.
    syncSelection();
}

void SidebarViewController::syncSelection()
{
    const SidebarSelection wanted = sidebarRowSelection(m_state.selection());
    const SidebarNode* match = nullptr;
    for (const auto& root : m_model->roots()) {
        // A section header's selection is none, which never equals a value, so a header cannot
        // match and the search goes on to its rows.
        if (root->selection() == wanted) {
            match = root.get();
            break;
        }
        // Rows in a collapsed group are not searched; if the wanted row is among them, the outline
        // keeps the selection it has.
        if (!m_outlineView->isExpanded(m_model->indexOf(*root)))
            continue;
        const auto& children = root->children();
        const auto child = std::find_if(children.cbegin(), children.cend(),
            [&](const auto& node) { return node->selection() == wanted; });
        if (child != children.cend()) {
            match = child->get();
            break;
        }
    }
    if (!match)
        return;
    // Without the flag this change would be handled like a click, and following the state would
    // close the open article.
    m_isApplyingSelection = true;
    m_outlineView->selectionModel()->setCurrentIndex(
        m_model->indexOf(*match), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_isApplyingSelection = false;
}

void SidebarViewController::applyUserSelection()
{
    const QModelIndexList selected = m_outlineView->selectionModel()->selectedRows();
    const SidebarNode* node = selected.isEmpty() ? nullptr : m_model->node(selected.first());
    const std::optional<SidebarSelection> selection = node ? node->selection() : std::nullopt;
    // An empty selection and a section header both end here, before the article is closed.
    if (!selection)
        return;
    m_state.closeArticle();
    // "Your Front Page" returns to the home list chosen last.
    const SidebarSelection next = *selection == SidebarSelection::frontPage() ? SidebarSelection(m_state.homeSelection())
                                                                               : *selection;
    m_state.setSelection(next);
}

void SidebarViewController::selectionDidChange()
{
    // A press is committed on release; rows the sidebar selects itself are no choice.
    if (m_isApplyingSelection || m_outlineView->navigationDrag.isTracking)
        return;
    applyUserSelection();
}

SidebarCellView* SidebarViewController::cellFor(SidebarCellDelegate& cells, const QModelIndex& index) const
{
    const SidebarNode* node = m_model->node(index);
    // An index without a node, such as an invalid one, gets no cell.
    if (!node)
        return nullptr;
    if (const auto* group = node->as<SidebarNode::Group>()) {
        SidebarCellView& cell = cells.dequeue(QStringLiteral("group"));
        cell.configureGroup(group->title);
        return &cell;
    }
    SidebarCellView& cell = cells.dequeue(QStringLiteral("row"));
    if (const auto* smart = node->as<SidebarNode::Smart>()) {
        cell.configure(smart->title, smart->icon, std::nullopt, false, false, false, std::nullopt, false);
    } else if (const auto* channel = node->as<Channel>()) {
        cell.configure(channel->name, AppIcon::hash, std::nullopt, channel->isPublic, false, false, std::nullopt, false);
    } else if (const auto* search = node->as<SavedSearch>()) {
        // The dot appears from one new match on. The number is not passed as the count, which
        // stays absent; its label goes into the tooltip and the accessible name below.
        cell.configure(search->query, AppIcon::searchAlt, std::nullopt, false, false, false, std::nullopt,
            search->newCount >= 1);
        // Set after configure(), so that a reset done there cannot wipe it.
        cell.setToolTip(sidebarSavedSearchToolTip(*search));
        // For the query "rust" and the label "3" the row is read as "rust, 3 new", while its
        // tooltip shows a dash instead of the comma.
        if (const auto label = search->newMatchLabel())
            cell.setAccessibleName(search->query + QStringLiteral(", ") + *label + QStringLiteral(" new"));
    }
    return &cell;
}

bool SidebarViewController::isRoot(const SidebarNode* node) const
{
    // Compares addresses and does not read the node. Null, which stands for the top level in a
    // drop, is not itself a root.
    const auto& rows = m_model->roots();
    return node && std::any_of(rows.cbegin(), rows.cend(), [node](const auto& root) { return root.get() == node; });
}
