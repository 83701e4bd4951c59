#include "UI/Articles/ItemRowDelegate.h"

#include "Support/AppIcon.h"
#include "Support/ArticleCardLayout.h"
#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"
#include "Support/PreviewTextScript.h"
#include "Support/Theme.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/FeedItemListModel.h"
#include "UI/Foundation/FeedIconView.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <cmath>

namespace {

constexpr double rowPressedRadius = 8;
constexpr double rowImageRadius = 6;

} // namespace

ItemRowDelegate::ItemRowDelegate(QListView& view, FeedItemListModel& model, ReadCheck isRead, ImageLoader* images)
    : QStyledItemDelegate(&view)
    , m_view(&view)
    , m_model(model)
    , m_isRead(std::move(isRead))
    , m_images(images)
    , m_placeholder(AppIcons::image(AppIcon::rss, std::nullopt, 16))
{
    view.setItemDelegate(this);
    connect(&m_images, &RowImageStore::loaded, this, &ItemRowDelegate::imageArrived);
    connect(&m_fades, &ArticleRefreshAnimation::frame, this, [this] {
        if (m_view)
            m_view->viewport()->update();
    });
    // After the view, which measures the rows near the screen at once.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { prepareExcerpts(first, last); });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] { prepareExcerpts(0, m_model.rowCount() - 1); });
    // The script's engine loads on the worker while the list waits for its first page, instead
    // of on this thread when the first rows are measured.
    m_excerptMaker.post([] { PreviewTextScript::shared(); });
}

std::optional<QUrl> ItemRowDelegate::imageURL(const FeedItem& item)
{
    return ImageLoader::resolve(item.imageURL.value_or(QString()), item.url.value_or(QString()));
}

std::optional<QUrl> ItemRowDelegate::faviconURL(const FeedItem& item)
{
    return ImageLoader::resolve(item.feedFavicon.value_or(QString()), item.feedURL.value_or(QString()));
}

double ItemRowDelegate::rowWidth() const
{
    return m_view ? m_view->viewport()->width() : 0;
}

QSize ItemRowDelegate::artworkPixels(double width) const
{
    // At least the smallest picture a row takes, so that a picture reduced to this box fits or
    // fails the slot just as its source would.
    const ArticleCardLayout slot(width, true, 1);
    const qreal ratio = m_view ? m_view->devicePixelRatioF() : 1;
    return QSize(std::max(ItemRowLayout::minimumImageWidth, int(std::ceil(slot.imageWidth * ratio))),
        std::max(ItemRowLayout::minimumImageHeight, int(std::ceil(slot.imageHeight * ratio))));
}

bool ItemRowDelegate::keepsImageSlot(const FeedItem& item, double width) const
{
    const std::optional<QUrl> url = imageURL(item);
    if (!url || m_droppedImages.contains(item.id))
        return false;
    if (!m_images.hasFinished(*url, artworkPixels(width)))
        return true;
    const QImage image = m_images.image(*url);
    if (!image.isNull() && ItemRowLayout::acceptsArtwork(image.size(), width))
        return true;
    // Too small for the slot at this width: the row is measured again on the next turn, not
    // from inside the layout or paint that found it.
    m_droppedImages.insert(item.id);
    auto* self = const_cast<ItemRowDelegate*>(this);
    QMetaObject::invokeMethod(self, [self, id = item.id] { self->giveUpImage(id); }, Qt::QueuedConnection);
    return false;
}

std::shared_ptr<const ItemRowLayout> ItemRowDelegate::layout(const QModelIndex& index) const
{
    const FeedItem* item = m_model.item(index.row());
    if (!item)
        return nullptr;
    const double width = rowWidth();
    const bool hasImage = keepsImageSlot(*item, width);
    if (auto* kept = m_layouts.object(item->id)) {
        if (std::abs((*kept)->width - width) <= 0.5 && (*kept)->hasImage == hasImage)
            return *kept;
    }
    auto made = std::make_shared<const ItemRowLayout>(*item, width, hasImage, excerptOf(*item));
    m_layouts.insert(item->id, new std::shared_ptr<const ItemRowLayout>(made));
    m_heights.insert(item->id, Measure { width, hasImage, int(made->height) });
    return made;
}

const QString& ItemRowDelegate::excerptOf(const FeedItem& item) const
{
    auto kept = m_excerpts.find(item.id);
    if (kept == m_excerpts.end())
        kept = m_excerpts.insert(item.id, ItemRowLayout::excerptSource(item));
    return *kept;
}

void ItemRowDelegate::prepareExcerpts(int first, int last)
{
    // The worker reads copies of the new rows' articles: a copy of every row of a long list
    // would cost more than the page it came with.
    std::vector<FeedItem> unmade;
    for (int row = first; row <= last; ++row) {
        const FeedItem* item = m_model.item(row);
        if (item && !m_excerpts.contains(item->id))
            unmade.push_back(*item);
    }
    if (!unmade.empty())
        detach(makeExcerpts(std::move(unmade)));
}

QCoro::Task<void> ItemRowDelegate::makeExcerpts(std::vector<FeedItem> items)
{
    QPointer<ItemRowDelegate> self(this);
    const quint64 generation = m_rowsGeneration;
    using Excerpts = std::vector<std::pair<qint64, QString>>;
    // Started before it is awaited: no temporary of the call is kept across the suspension.
    QFuture<Excerpts> making = m_excerptMaker.async([items = std::move(items)] {
        Excerpts excerpts;
        excerpts.reserve(items.size());
        for (const FeedItem& item : items)
            excerpts.emplace_back(item.id, ItemRowLayout::excerptSource(item));
        return excerpts;
    });
    const Excerpts made = co_await making;
    if (!self || m_rowsGeneration != generation)
        co_return;
    for (const auto& [id, excerpt] : made) {
        if (!m_excerpts.contains(id))
            m_excerpts.insert(id, excerpt);
    }
}

QSize ItemRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const FeedItem* item = m_model.item(index.row());
    if (!item)
        return {};
    // A kept height stands until the width changes or the row gives up its image: measuring
    // means laying out text, and the list asks again for the rows near the screen whenever
    // it is laid out. A row measured anew keeps its layout for when it is drawn.
    const double width = rowWidth();
    const auto kept = m_heights.constFind(item->id);
    if (kept != m_heights.constEnd() && std::abs(kept->width - width) <= 0.5)
        return QSize(int(width), kept->height);
    return QSize(int(width), int(layout(index)->height));
}

void ItemRowDelegate::forgetRows()
{
    m_heights.clear();
    m_layouts.clear();
    m_excerpts.clear();
    ++m_rowsGeneration;
    m_droppedImages.clear();
    m_artworkRows.clear();
    m_images.clear();
    m_fades.stop();
}

void ItemRowDelegate::imageArrived(const QUrl& url, const QImage& image)
{
    // Only the rows drawn while the picture loaded hold its slot open; any other row with it
    // finds it arrived when it is next laid out.
    // A picture decoded for a narrower list than the present one tells nothing yet: the rows
    // ask for it at their size when they are drawn.
    const QSet<qint64> waiting = m_artworkRows.take(url);
    const bool judged = m_images.hasFinished(url, artworkPixels(rowWidth()));
    if (image.isNull() || (judged && !ItemRowLayout::acceptsArtwork(image.size(), rowWidth()))) {
        for (const qint64 id : waiting)
            giveUpImage(id);
    }
    if (m_view)
        m_view->viewport()->update();
}

void ItemRowDelegate::giveUpImage(qint64 id)
{
    m_droppedImages.insert(id);
    m_heights.remove(id);
    if (const std::optional<int> row = m_model.rowOf(id))
        Q_EMIT sizeHintChanged(m_model.index(*row));
}

void ItemRowDelegate::paintImage(QPainter& painter, const QRectF& slot, const QImage& image) const
{
    const QSize pixels = (slot.size() * painter.device()->devicePixelRatioF()).toSize();
    const QString key = QStringLiteral("itemrow:%1:%2x%3").arg(image.cacheKey()).arg(pixels.width()).arg(pixels.height());
    QPixmap scaled;
    if (!QPixmapCache::find(key, &scaled)) {
        const QImage filled = image.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect crop((filled.width() - pixels.width()) / 2, (filled.height() - pixels.height()) / 2,
            pixels.width(), pixels.height());
        scaled = QPixmap::fromImage(filled.copy(crop));
        scaled.setDevicePixelRatio(painter.device()->devicePixelRatioF());
        QPixmapCache::insert(key, scaled);
    }
    QPainterPath clip;
    clip.addRoundedRect(slot, rowImageRadius, rowImageRadius);
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    painter.drawPixmap(slot.topLeft(), scaled);
    painter.restore();
}

void ItemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const FeedItem* item = m_model.item(index.row());
    const std::shared_ptr<const ItemRowLayout> row = layout(index);
    if (!item || !row)
        return;
    const QPalette& palette = option.palette;
    const auto* table = qobject_cast<const ArticleTableView*>(option.widget);
    const QRectF bounds = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    if (table && table->isPressingArticle() && option.state.testFlag(QStyle::State_Selected)) {
        const double inset = ArticleTableView::pressedInset(bounds.width());
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::articleInteractionBackground().resolve(palette));
        painter->drawRoundedRect(bounds.adjusted(inset, 0, -inset, 0), rowPressedRadius, rowPressedRadius);
    }
    const QRectF separator = row->separator.translated(bounds.topLeft());
    painter->fillRect(separator,
        (table && table->isSeparatorPressed(index.row()) ? Theme::articleInteractionBackground() : Theme::gray(4))
            .resolve(palette));

    painter->setOpacity(m_fades.opacity(item->id));
    const QPointF origin = bounds.topLeft();
    if (row->hasImage) {
        const QUrl url = *imageURL(*item);
        const QSize pixels = artworkPixels(row->width);
        // A picture decoded for a narrower list is drawn until the one for this width arrives.
        if (!m_images.hasFinished(url, pixels)) {
            m_artworkRows[url].insert(item->id);
            m_images.request(url, pixels);
        }
        if (const QImage artwork = m_images.image(url); !artwork.isNull())
            paintImage(*painter, row->thumbnail.translated(origin), artwork);
    }

    const QRectF icon = row->favicon.translated(origin);
    const std::optional<QUrl> favicon = faviconURL(*item);
    const QImage faviconImage = favicon ? m_images.image(*favicon) : QImage();
    if (favicon && !m_images.hasFinished(*favicon))
        m_images.request(*favicon);
    if (!faviconImage.isNull()) {
        FeedIconView::paint(*painter, icon, faviconImage.size(), true, true,
            [&](const QRectF& target) { painter->drawImage(target, faviconImage); });
    } else {
        painter->drawImage(icon, placeholder(Theme::gray(9).resolve(palette), painter->device()->devicePixelRatioF()));
    }

    const bool read = m_isRead(item->id);
    const QColor meta = Theme::gray(10).resolve(palette);
    ItemRowLayout::draw(*painter, row->feedName, origin, meta, palette);
    ItemRowLayout::draw(*painter, row->headline, origin, Theme::gray(read ? 10 : 12).resolve(palette), palette);
    ItemRowLayout::draw(*painter, row->excerpt, origin, Theme::gray(read ? 10 : 11).resolve(palette), palette);
    ItemRowLayout::draw(*painter, row->date, origin, meta, palette);
    painter->restore();
}

const QImage& ItemRowDelegate::placeholder(const QColor& tint, qreal devicePixelRatio) const
{
    // Drawing the symbol renders its vector drawing: it is done once per colour and screen.
    if (m_placeholderImage.isNull() || m_placeholderTint != tint || m_placeholderImage.devicePixelRatio() != devicePixelRatio) {
        m_placeholderImage = m_placeholder.render(tint, devicePixelRatio);
        m_placeholderTint = tint;
    }
    return m_placeholderImage;
}
