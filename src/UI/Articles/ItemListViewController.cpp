#include "UI/Articles/ItemListViewController.h"

#include "Platform/NotificationCenter.h"
#include "Platform/ReduceMotion.h"
#include "State/AppState.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Support/RecordIDs.h"
#include "Support/Theme.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/FeedItemListModel.h"
#include "UI/Articles/ItemRowDelegate.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/LoadingSkeletonView.h"
#include "UI/Foundation/ProgressSpinner.h"
#include "UI/Foundation/ScrollToTop.h"
#include "UI/Foundation/ThemeColors.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QScrollBar>

namespace {
constexpr int statusSideMargin = 24;
constexpr int spinnerTop = 12;
constexpr int spinnerTrailing = 16;

// A failure told in one line beside the rows: its text and "Try again", centred, hidden.
QWidget* failureLine(QLabel* label, QPushButton* retry)
{
    label->setFont(Theme::ui(12.25));
    ThemeColors::set(label, QPalette::WindowText, Theme::gray(10));
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(statusSideMargin, 8, statusSideMargin, 8);
    layout->addStretch();
    layout->addWidget(label);
    layout->addWidget(retry);
    layout->addStretch();
    line->hide();
    return line;
}
} // namespace

ItemListViewController::ItemListViewController(AppState* state, QWidget* parent, ImageLoader* images)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_model(new FeedItemListModel(this))
    , m_tableView(new ArticleTableView)
    , m_skeleton(new LoadingSkeletonView(LoadingSkeletonView::Style::channel))
    , m_spinner(new ProgressSpinner(this))
    , m_statusLabel(AntialiasedLabel::wrapping(QString()))
    , m_retryButton(new QPushButton(tr("Try again")))
    , m_listFailureLabel(new AntialiasedLabel)
    , m_listRetryButton(new QPushButton(tr("Try again")))
    , m_moreFailureLabel(new AntialiasedLabel)
    , m_moreRetryButton(new QPushButton(tr("Try again")))
{
    m_tableView->setModel(m_model);
    m_rows = new ItemRowDelegate(*m_tableView, *m_model, [this](qint64 id) { return m_state.isRead(id); }, images);
    m_tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tableView->setAccessibleName(tr("Articles"));

    m_statusLabel->setFont(Theme::ui(12));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    ThemeColors::set(m_statusLabel, QPalette::WindowText, Theme::gray(10));
    m_statusLabel->hide();
    m_skeleton->hide();
    m_retryButton->hide();

    // The status text with its "Try again" under it, centred over the list.
    auto* status = new QWidget;
    auto* statusLayout = new QVBoxLayout(status);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(12);
    statusLayout->addWidget(m_statusLabel, 0, Qt::AlignHCenter);
    statusLayout->addWidget(m_retryButton, 0, Qt::AlignHCenter);

    // One line over the rows kept from the last load after loading failed, one under the rows
    // after a failed next page.
    m_listFailure = failureLine(m_listFailureLabel, m_listRetryButton);
    m_moreFailure = failureLine(m_moreFailureLabel, m_moreRetryButton);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_listFailure, 0, 0);
    layout->addWidget(m_tableView, 1, 0);
    layout->addWidget(m_skeleton, 1, 0);
    layout->addWidget(status, 1, 0, Qt::AlignCenter);
    layout->addWidget(m_moreFailure, 2, 0);
    layout->setRowStretch(1, 1);
    m_spinner->raise();

    for (QPushButton* retry : { m_retryButton, m_listRetryButton })
        connect(retry, &QPushButton::clicked, this, [this] { detach(m_state.loadItems()); });
    connect(m_moreRetryButton, &QPushButton::clicked, this, [this] { detach(m_state.loadMoreItems()); });

    connect(m_tableView, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() == m_tableView->selectedRow())
            openRow(index.row());
    });
    // Return on the row the keys are on.
    connect(m_tableView, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { openRow(index.row()); });
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ItemListViewController::currentRowChanged);
    connect(m_tableView, &ArticleTableView::stepRequested, this, [this](int offset) { m_state.selectAdjacentItem(offset); });
    connect(m_tableView, &QWidget::customContextMenuRequested, this, [this](QPoint position) {
        QMenu* menu = itemContextMenu(position);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_tableView->viewport()->mapToGlobal(position));
    });
    connect(m_tableView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        trackVisibleImpressions();
        loadMoreIfNearEnd();
    });
    // A wheel or a drag of the bar, also at the very end where nothing moves.
    connect(m_tableView->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { loadMoreIfNearEnd(true); });
    connect(m_tableView->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        trackVisibleImpressions();
        loadMoreIfNearEnd();
    });

    auto& center = NotificationCenter::shared();
    center.observe(NotificationName::itemsChanged, this, [this](QObject*) { itemsChanged(); });
    center.observe(NotificationName::loadingChanged, this, [this](QObject*) { loadingChanged(); });
    center.observe(NotificationName::selectionChanged, this, [this](QObject*) { selectionChanged(); });
    center.observe(NotificationName::readStateChanged, this, [this](const QVariant& object) { readStateChanged(object); });
    center.observe(NotificationName::newPostsLoaded, this, [this](QObject*) { newPostsLoaded(); });
    selectionChanged();
    itemsChanged();
    loadingChanged();
}

QString ItemListViewController::emptyText()
{
    return tr("Nothing here yet. Add a feed with Ctrl+N to get started.");
}

QString ItemListViewController::emptySavedSearchText()
{
    return tr("No posts match this saved search yet.");
}

QString ItemListViewController::signedOutText()
{
    return tr("Sign in to load your feeds.");
}

bool ItemListViewController::showsFrontPage() const
{
    return m_state.selection().as<SidebarSelection::FrontPage>() != nullptr;
}

bool ItemListViewController::showsSkeleton() const
{
    return !showsFrontPage() && m_state.items().empty() && m_state.isLoadingItems() && !m_state.itemsError();
}

void ItemListViewController::itemsChanged()
{
    static const PagedFeedItems none;
    const PagedFeedItems& items = showsFrontPage() ? none : m_state.items();
    // A new list forgets what the rows of the old one measured and gave up.
    if (std::exchange(m_sessionID, m_state.itemsSessionID()) != m_state.itemsSessionID())
        m_rows->forgetRows();
    const FeedItemListModel::Change change = m_model->setItems(items);
    if (change.replaced) {
        const QSet<qint64> ids = recordIDSet(items);
        m_insertedItemIDs = ids - m_displayedItemIDs;
        m_displayedItemIDs = ids;
        // An article that leaves the list and comes back is counted again.
        m_seenImpressions &= ids;
    } else {
        // Rows only came in: what was listed stays listed, so only the new ones are looked
        // at, however long the list has grown.
        m_insertedItemIDs.clear();
        for (int row = change.first; row < change.first + change.count; ++row) {
            const qint64 id = m_model->items()[size_t(row)].id;
            if (!m_displayedItemIDs.contains(id))
                m_insertedItemIDs.insert(id);
            m_displayedItemIDs.insert(id);
        }
    }
    updateStatus();
    syncSelection();
    trackVisibleImpressions();
    loadMoreIfNearEnd();
}

void ItemListViewController::updateStatus()
{
    m_skeleton->setVisible(showsSkeleton());
    const std::optional<QString>& error = m_state.itemsError();
    // Rows kept from the last load stay readable: the error stands over them, not on them.
    const bool keptRows = error && !showsFrontPage() && !m_state.items().empty();
    if (keptRows)
        m_listFailureLabel->setText(*error);
    m_listFailure->setVisible(keptRows && !m_state.isLoadingItems());
    if (error && !keptRows) {
        m_statusLabel->setText(*error);
        m_statusLabel->show();
    } else if (keptRows || !m_state.items().empty() || m_state.isLoadingItems()) {
        m_statusLabel->hide();
    } else {
        const bool search = m_state.selection().as<SidebarSelection::SavedSearch>() != nullptr;
        m_statusLabel->setText(!m_state.isSignedIn() ? signedOutText() : search ? emptySavedSearchText() : emptyText());
        m_statusLabel->show();
    }
    m_retryButton->setVisible(error && !keptRows && !m_state.isLoadingItems());
    // The text keeps its natural width up to the pane's, and wraps only beyond it. Measuring
    // it shapes the text: a hidden one is measured when it shows, not on every page.
    if (!m_statusLabel->isHidden()) {
        const int widest = std::max(width() - 2 * statusSideMargin, 160);
        const QFontMetrics metrics(m_statusLabel->font());
        int natural = 0;
        for (const QString& line : m_statusLabel->text().split(u'\n'))
            natural = std::max(natural, metrics.horizontalAdvance(line));
        const int margins = m_statusLabel->contentsMargins().left() + m_statusLabel->contentsMargins().right()
            + 2 * m_statusLabel->margin() + 1;
        m_statusLabel->setFixedWidth(std::min(natural + margins, widest));
    }

    const std::optional<QString>& moreError = m_state.loadMoreError();
    const bool moreFailed = moreError && !showsFrontPage() && !m_state.items().empty() && !m_state.isLoadingMore();
    if (moreFailed)
        m_moreFailureLabel->setText(*moreError);
    m_moreFailure->setVisible(moreFailed);
}

void ItemListViewController::loadingChanged()
{
    m_spinner->setAnimating(!showsSkeleton()
        && (m_state.isLoadingItems() || m_state.isLoadingMore() || m_state.isRefreshingFeeds()));
    placeSpinner();
    updateStatus();
    loadMoreIfNearEnd();
}

void ItemListViewController::syncSelection()
{
    if (showsFrontPage())
        return;
    QItemSelectionModel* selection = m_tableView->selectionModel();
    const std::optional<qint64> open = m_state.selectedItemID();
    m_isApplyingSelection = true;
    if (!open) {
        selection->clearSelection();
    } else if (const std::optional<int> row = m_model->rowOf(*open); row && *row != m_tableView->selectedRow()) {
        const QModelIndex index = m_model->index(*row);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_tableView->scrollTo(index);
    }
    m_isApplyingSelection = false;
}

void ItemListViewController::selectionChanged()
{
    // A running fade ends at once when the person moves on.
    m_rows->fades().stop();
    syncSelection();
}

void ItemListViewController::readStateChanged(const QVariant& object)
{
    if (showsFrontPage())
        return;
    bool isID = false;
    const qint64 id = object.toLongLong(&isID);
    if (isID && object.isValid() && m_model->rowOf(id)) {
        m_model->refresh(id);
        return;
    }
    m_tableView->viewport()->update();
}

void ItemListViewController::currentRowChanged()
{
    m_tableView->viewport()->update();
    // A press opens its article when it is released; a selection set here opens nothing.
    if (m_isApplyingSelection || m_tableView->isPressingArticle())
        return;
    openRow(m_tableView->selectedRow());
}

void ItemListViewController::openRow(int row)
{
    if (const FeedItem* item = m_model->item(row))
        m_state.setSelectedItemID(item->id);
}

void ItemListViewController::trackVisibleImpressions()
{
    if (showsFrontPage() || !isVisible() || m_model->rowCount() == 0)
        return;
    const QRect visible = m_tableView->viewport()->rect();
    const QModelIndex first = m_tableView->indexAt(visible.topLeft());
    if (!first.isValid())
        return;
    for (int row = first.row(); row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        if (!m_tableView->visualRect(index).intersects(visible))
            break;
        const qint64 id = m_model->items()[size_t(row)].id;
        if (!m_seenImpressions.contains(id)) {
            m_seenImpressions.insert(id);
            m_state.trackImpression(id);
        }
    }
}

void ItemListViewController::loadMoreIfNearEnd(bool retry)
{
    if (showsFrontPage() || !isVisible() || m_model->rowCount() == 0)
        return;
    // After a failed page only a person asks again: the list's own changes would ask for it
    // over and over while the service is out of reach.
    if (m_state.loadMoreError() && !retry)
        return;
    const QScrollBar* bar = m_tableView->verticalScrollBar();
    // Within one visible height of the end; the state refuses a load while one runs or when
    // nothing more is to come.
    // The slider's position: a scroll action is reported before the value follows it.
    if (bar->maximum() - bar->sliderPosition() < bar->pageStep())
        detach(m_state.loadMoreItems());
}

void ItemListViewController::newPostsLoaded()
{
    if (showsFrontPage())
        return;
    scrollToTop(*m_tableView);
    m_tableView->doItemsLayout();
    std::vector<ArticleRefreshAnimation::Target> targets;
    const QRect visible = m_tableView->viewport()->rect();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QRect rect = m_tableView->visualRect(m_model->index(row));
        if (rect.top() > visible.bottom())
            break;
        const qint64 id = m_model->items()[size_t(row)].id;
        if (m_insertedItemIDs.contains(id))
            targets.push_back({ id, rect });
    }
    m_rows->fades().animate(std::move(targets), visible, ReduceMotion::shared().isEnabled());
}

const FeedItem* ItemListViewController::contextItem(QPoint position) const
{
    const QModelIndex clicked = m_tableView->indexAt(position);
    return m_model->item(clicked.isValid() ? clicked.row() : m_tableView->selectedRow());
}

QMenu* ItemListViewController::itemContextMenu(QPoint position)
{
    // The link is taken when the menu opens: the rows may change while it is shown. Only
    // web links are opened or copied; without one (an empty list, another kind of link) the
    // items are shown disabled.
    const FeedItem* item = contextItem(position);
    const std::optional<QUrl> link = item ? item->articleURL() : std::nullopt;
    auto* menu = new QMenu(this);
    menu->addAction(tr("Open in Browser"), this, [link] { QDesktopServices::openUrl(*link); })->setEnabled(link.has_value());
    menu->addAction(tr("Copy Link"), this, [link] {
        QApplication::clipboard()->setText(link->toString(QUrl::FullyEncoded));
    })->setEnabled(link.has_value());
    return menu;
}

void ItemListViewController::placeSpinner()
{
    m_spinner->move(width() - spinnerTrailing - m_spinner->width(), spinnerTop);
    m_spinner->raise();
}

void ItemListViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeSpinner();
    updateStatus();
    loadMoreIfNearEnd();
}
