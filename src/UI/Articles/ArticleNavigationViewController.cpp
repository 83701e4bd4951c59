/*
 * Mirrors the shared article navigation state in a list and sends the person's actions back to it.
 * Clicks, the arrows and the scope box change AppState or its navigation state; the notifications
 * observed in the constructor then bring control back to reload(), which rebuilds rows, selection,
 * scope, arrows and footer together. Since reload() itself moves the scroll bar, m_applying keeps
 * those moves from being taken for the person's. Scrolling near an end asks the navigation state
 * for another page.
 */
#include "UI/Articles/ArticleNavigationViewController.h"

#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/ArticleNavigationState.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Articles/ArticlePreviewCell.h"
#include "UI/Articles/ArticlePreviews.h"
#include "UI/Articles/FeedItemListModel.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/AppBackground.h"
#include "UI/Foundation/ThemeColors.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The pane's rows read out as they are drawn: feed, title, "Reading" for the open article and
// the excerpt, not the title alone.
class PreviewListModel : public FeedItemListModel {
public:
    using FeedItemListModel::FeedItemListModel;

    // Set by the pane after construction; while it is empty, data() gives the base model's answer.
    std::function<QString(const FeedItem&)> accessibleText;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::AccessibleTextRole && accessibleText) {
            if (const FeedItem* shown = item(index.row()))
                return accessibleText(*shown);
        }
        return FeedItemListModel::data(index, role);
    }
};

} // namespace

ArticleNavigationViewController::ArticleNavigationViewController(AppState* state, QWidget* parent, ImageLoader* images)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_model(new PreviewListModel(this))
    , m_table(new QListView)
    , m_scope(new QComboBox)
    , m_previous(new QToolButton)
    , m_next(new QToolButton)
    , m_status(AntialiasedLabel::wrapping(QString()))
    , m_retry(new QPushButton(tr("Try again")))
{
    m_scope->setFont(Theme::ui(Theme::controlFontSize));
    m_scope->setAccessibleName(tr("Filter articles"));
    m_scope->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_scope->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_previous->setArrowType(Qt::UpArrow);
    m_previous->setAccessibleName(tr("Previous article"));
    m_previous->setToolTip(tr("Previous article (k)"));
    m_next->setArrowType(Qt::DownArrow);
    m_next->setAccessibleName(tr("Next article"));
    m_next->setToolTip(tr("Next article (j)"));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 8, 8, 8);
    header->setSpacing(6);
    header->addWidget(m_scope, 1);
    header->addStretch(0);
    header->addWidget(m_previous);
    header->addWidget(m_next);
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    // The model was made with the pane as parent; from here the table owns it and they are
    // destroyed together.
    m_model->setParent(m_table);
    m_table->setModel(m_model);
    // Rows are drawn and read out from one preview per article, made once while it is listed.
    auto previews = std::make_shared<ArticlePreviews>();
    // Returns a reference into the shared cache, which the lambdas keep alive by holding
    // `previews`. The open article and the read state are passed on every call, so a cached
    // preview can follow them. An article counts as read if either the application state or the
    // navigation state says so.
    const auto previewOf = [this, previews](const FeedItem& item) -> const ArticlePreviewCell::Preview& {
        return previews->of(item, m_state.selectedItemID() == item.id,
            m_state.isRead(item.id) || m_state.articleNavigation().readIDs().contains(item.id));
    };
    connect(m_model, &QAbstractItemModel::modelReset, this, [previews] { previews->clear(); });
    static_cast<PreviewListModel*>(m_model)->accessibleText = [previewOf](const FeedItem& item) { return previewOf(item).accessibleText; };
    // Must come after setModel(): the cell's constructor connects to the model the view has at
    // that moment.
    m_cells = new ArticlePreviewCell(*m_table, [this, previewOf](const QModelIndex& index) -> std::optional<ArticlePreviewCell::Preview> {
        const FeedItem* item = m_model->item(index.row());
        if (!item)
            return std::nullopt;
        return previewOf(*item);
    }, images);
    // Lets the view measure one row for all, which holds because the cell gives each article the
    // same height.
    m_table->setUniformItemSizes(true);
    // The edge distances in didScroll() and the anchor in reload() are pixels, so the scroll bar
    // has to count pixels and not rows.
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setAccessibleName(tr("Articles in this feed or channel"));
    applyAppBackground(*m_table);

    m_status->setFont(Theme::ui(11));
    ThemeColors::set(m_status, QPalette::WindowText, Theme::gray(11));
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(12, 6, 12, 6);
    footer->addWidget(m_status);
    footer->addWidget(m_retry, 0, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(separator);
    layout->addWidget(m_table, 1);
    layout->addLayout(footer);

    connect(m_scope, &QComboBox::activated, this, &ArticleNavigationViewController::changeScope);
    connect(m_previous, &QToolButton::clicked, this, [this] { m_state.selectAdjacentItem(-1); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_state.selectAdjacentItem(1); });
    connect(m_table, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { openArticle(index.row()); });
    connect(m_retry, &QPushButton::clicked, this, &ArticleNavigationViewController::retryLoad);
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &ArticleNavigationViewController::didScroll);

    auto& center = NotificationCenter::shared();
    // Rows, marks, arrows and the channel's name hang on different notifications, but one full
    // reload serves them all.
    for (const QString& name : { NotificationName::selectionChanged, NotificationName::articleNavigationChanged,
             NotificationName::readStateChanged, NotificationName::channelsChanged })
        center.observe(name, this, [this](QObject*) { reload(); });
    reload();
}

// Works in a fixed order: note the row at the top edge, replace the items, put that row back, and
// only then select the open article. Calls made while it runs return at once.
void ArticleNavigationViewController::reload()
{
    if (m_applying)
        return;
    m_applying = true;
    const ArticleNavigationState& navigation = m_state.articleNavigation();
    const std::optional<qint64> open = m_state.selectedItemID();
    QScrollBar* bar = m_table->verticalScrollBar();

    // The row at the top edge and how far it is scrolled past, to keep it there.
    std::optional<std::pair<qint64, int>> anchor;
    const QModelIndex top = m_table->indexAt(QPoint(1, 1));
    // visualRect() is relative to the viewport, so a row scrolled 30 pixels past the top has top
    // -30 and is stored as 30. An empty list gives no item and therefore no anchor.
    if (const FeedItem* item = m_model->item(top.row()))
        anchor = std::make_pair(item->id, -m_table->visualRect(top).top());

    // The open article alone has been joined by its neighbours: show it among them.
    if (m_model->rowCount() == 1 && m_model->items().front().id == open && navigation.items().size() >= 2)
        m_positionedID = std::nullopt;

    m_model->setItems(PagedFeedItems(navigation.items()));
    // Lays out at once, so that the row rectangles and the scroll bar's range used below already
    // belong to the new items.
    m_table->doItemsLayout();

    if (anchor && m_model->rowCount() > 0) {
        if (const std::optional<int> row = m_model->rowOf(anchor->first)) {
            // Adding the bar's value turns the viewport position into one within the whole
            // content. If the anchor row now starts at 960 and was 30 past the edge, the bar goes
            // to 990, however many rows came in above it.
            const int rowTop = m_table->visualRect(m_model->index(*row)).top() + bar->value();
            bar->setValue(rowTop + anchor->second);
        }
    }

    const std::optional<int> openRow = open ? m_model->rowOf(*open) : std::nullopt;
    if (openRow) {
        const QModelIndex index = m_model->index(*openRow);
        m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // Scrolls to the open article once, when it is newly opened or has lost its position.
        // Later reloads find the same ID and leave the person's scrolling alone.
        if (m_positionedID != open) {
            m_table->scrollTo(index);
            m_positionedID = open;
        }
    } else {
        m_table->selectionModel()->clearSelection();
        // Forgotten when the open article is not listed, so that it is scrolled to when it comes
        // back.
        m_positionedID = std::nullopt;
    }

    // The entries are rebuilt each time because they carry the channel's and the feed's names.
    // Clearing and selecting in code does not emit activated(), so changeScope() is not called.
    m_scope->clear();
    if (navigation.isFrontPage()) {
        m_scope->addItem(tr("Your front page"));
        m_scope->setEnabled(false);
    } else if (const std::optional<FeedItem> article = m_state.selectedItem()) {
        const std::optional<Channel> channel = navigation.channelID() ? m_state.channel(*navigation.channelID())
                                                                      : std::nullopt;
        m_scope->addItem(channel ? tr("All feeds in %1").arg(channel->name) : tr("All feeds"));
        m_scope->addItem(article->feedTitle.value_or(tr("This feed")));
        // Index 0 is the wide scope and index 1 the article's feed; changeScope() relies on this
        // order.
        m_scope->setCurrentIndex(navigation.feedID() ? 1 : 0);
        m_scope->setEnabled(true);
    }

    // -1 is one row up, towards newer articles, and 1 is one row down.
    m_previous->setEnabled(navigation.canNavigate(open, -1));
    m_next->setEnabled(navigation.canNavigate(open, 1));

    // An error takes precedence over loading; with neither, the empty text hides the label.
    const QString status = navigation.error() ? *navigation.error()
        : navigation.loading()                 ? tr("Loading articles…")
                                               : QString();
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
    m_retry->setVisible(navigation.error().has_value());
    // Read marks and the "Reading" mark come from the application state and not from the model, so
    // the rows are repainted even when the items are the same.
    m_table->viewport()->update();
    m_applying = false;
}

// Index 0 passes no feed, which widens the list; index 1 passes the open article's feed. The
// article itself goes along in both cases, and without one nothing happens.
void ArticleNavigationViewController::changeScope()
{
    const std::optional<FeedItem> article = m_state.selectedItem();
    if (!article)
        return;
    m_state.articleNavigation().filter(m_scope->currentIndex() != 0 ? std::optional<qint64>(article->feedID)
                                                                    : std::nullopt,
        *article);
}

void ArticleNavigationViewController::openArticle(int row)
{
    if (m_applying)
        return;
    if (const FeedItem* item = m_model->item(row))
        m_state.setSelectedItemID(item->id);
}

// Repeats the load in the direction that failed; with no failed direction recorded it does
// nothing.
void ArticleNavigationViewController::retryLoad()
{
    ArticleNavigationState& navigation = m_state.articleNavigation();
    if (const std::optional<ArticleNavigationState::Direction> direction = navigation.failedDirection())
        detach(navigation.load(*direction));
}

void ArticleNavigationViewController::didScroll()
{
    ArticleNavigationState& navigation = m_state.articleNavigation();
    // After an error, scrolling loads nothing more, so a failing request is not repeated with
    // every pixel; the retry button is the way on.
    if (m_applying || !isVisible() || navigation.loading() || navigation.error())
        return;
    const QScrollBar* bar = m_table->verticalScrollBar();
    // The bar's maximum is the content height less one page. With a maximum of 900 and a page of
    // 600 the content is 1500 high, and older articles are asked for once the value passes 800.
    const int contentHeight = bar->maximum() + bar->pageStep();
    // In a short list both edges can be near at once; newer articles are then asked for first, and
    // one call starts at most one load.
    if (bar->value() < newerEdge && navigation.hasNewer())
        detach(navigation.load(ArticleNavigationState::Direction::newer));
    else if (bar->value() + bar->pageStep() > contentHeight - olderEdge && navigation.hasOlder())
        detach(navigation.load(ArticleNavigationState::Direction::older));
}
