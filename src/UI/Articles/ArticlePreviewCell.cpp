#include "UI/Articles/ArticlePreviewCell.h"

#include "Support/AppIcon.h"
#include "Support/DateText.h"
#include "Support/HTMLText.h"
#include "Support/Theme.h"
#include "UI/Articles/FeedItemListModel.h"
#include "UI/Articles/ItemRowDelegate.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/FeedIconView.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double previewHeadlineLineHeight = 17.5;
constexpr double previewExcerptLineHeight = 15.75;
constexpr double previewMinimumTextWidth = 80;
constexpr double previewReadingWidth = 48;

const QFont& previewHeadlineFont()
{
    static const QFont font = AntialiasedLabel::smoothed(Theme::font(QStringLiteral("DieGrotesk-B-Bold"), 14));
    return font;
}

const QFont& previewExcerptFont()
{
    static const QFont font = AntialiasedLabel::smoothed(Theme::serif(12.25));
    return font;
}

const QFont& previewSmallFont(bool medium)
{
    static const QFont regular = AntialiasedLabel::smoothed(Theme::ui(11));
    static const QFont bold = AntialiasedLabel::smoothed(Theme::ui(11, QFont::Medium));
    return medium ? bold : regular;
}

} // namespace

ArticlePreviewCell::ArticlePreviewCell(QListView& view, FeedItemListModel& model, RowState rowState, ImageLoader* images)
    : QStyledItemDelegate(&view)
    , m_view(&view)
    , m_model(model)
    , m_rowState(std::move(rowState))
    , m_images(images)
    , m_placeholder(AppIcons::image(AppIcon::rss, std::nullopt, 12))
{
    view.setItemDelegate(this);
    connect(&m_images, &RowImageStore::loaded, this, [this] {
        if (m_view)
            m_view->viewport()->update();
    });
}

double ArticlePreviewCell::textWidth(double width, bool hasThumbnail)
{
    return std::max(width - 32 - (hasThumbnail ? 66 : 0), previewMinimumTextWidth);
}

QSize ArticlePreviewCell::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return QSize(m_view ? m_view->viewport()->width() : 0, rowHeight);
}

void ArticlePreviewCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const FeedItem* item = m_model.item(index.row());
    if (!item)
        return;
    const QPalette& palette = option.palette;
    const Row row = m_rowState(item->id);
    const bool emphasised = !row.read || row.current;
    const QRectF bounds = option.rect;
    const double width = bounds.width();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(bounds.topLeft());

    if (option.state.testFlag(QStyle::State_Selected)) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(Theme::gray(3).resolve(palette));
        painter->drawRoundedRect(QRectF(0, 0, width, bounds.height()).adjusted(6, 2, -6, -2), 6, 6);
    }

    const std::optional<QUrl> imageURL = ItemRowDelegate::imageURL(*item);
    const double text = textWidth(width, imageURL.has_value());
    if (imageURL) {
        const QImage image = m_images.image(*imageURL);
        m_images.request(*imageURL);
        if (!image.isNull()) {
            const QRectF slot(width - 72, 35, thumbnailSide, thumbnailSide);
            QPainterPath clip;
            clip.addRoundedRect(slot, 4, 4);
            painter->save();
            painter->setClipPath(clip);
            const QSizeF filled = QSizeF(image.size()).scaled(slot.size(), Qt::KeepAspectRatioByExpanding);
            painter->drawImage(QRectF(slot.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), image);
            painter->restore();
        }
    }

    const QRectF icon(18, 13, 12, 12);
    const std::optional<QUrl> faviconURL = ItemRowDelegate::faviconURL(*item);
    const QImage favicon = faviconURL ? m_images.image(*faviconURL) : QImage();
    if (faviconURL)
        m_images.request(*faviconURL);
    if (!favicon.isNull())
        FeedIconView::paint(*painter, icon, favicon.size(), true, true,
            [&](const QRectF& target) { painter->drawImage(target, favicon); });
    else
        m_placeholder.paint(*painter, icon, Theme::gray(9).resolve(palette));

    painter->setFont(previewSmallFont(false));
    painter->setPen(Theme::gray(10).resolve(palette));
    const QRectF feed(33, 11, std::max(width - 49, 1.0), 16);
    painter->drawText(feed, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(painter->font()).elidedText(item->feedTitle.value_or(tr("Feed")), Qt::ElideRight, feed.width()));

    ItemRowLayout::Text headline = ItemRowLayout::layoutText(item->title, false, previewHeadlineFont(),
        previewHeadlineLineHeight, text, QPointF(16, 34), 2);
    if (headline.layout)
        headline.frame.setHeight(std::min(headline.frame.height() + 2, 38.0));
    ItemRowLayout::draw(*painter, headline, QPointF(), Theme::gray(emphasised ? 12 : 10).resolve(palette), palette);
    const double excerptTop = headline.frame.bottom();
    const int excerptLines = int(std::min(126 - excerptTop, 50.0) / previewExcerptLineHeight);
    const ItemRowLayout::Text excerpt = ItemRowLayout::layoutText(
        HTMLText::excerpt(item->content.value_or(item->description.value_or(QString())), 300), false,
        previewExcerptFont(), previewExcerptLineHeight, text, QPointF(16, excerptTop), std::clamp(excerptLines, 1, 3));
    ItemRowLayout::draw(*painter, excerpt, QPointF(), Theme::gray(emphasised ? 11 : 10).resolve(palette), palette);

    painter->setFont(previewSmallFont(false));
    painter->setPen(Theme::gray(10).resolve(palette));
    const QString date = DateText::publicationDate(item->publishedAt ? item->publishedAt : item->createdAt);
    const double dateWidth = std::min(QFontMetricsF(painter->font()).horizontalAdvance(date),
        row.current ? width - 85 : width - 32);
    painter->drawText(QRectF(16, 132, std::max(dateWidth, 0.0), 16), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(painter->font()).elidedText(date, Qt::ElideRight, std::max(dateWidth, 0.0)));
    if (row.current) {
        painter->setFont(previewSmallFont(true));
        painter->setPen(Theme::gray(12).resolve(palette));
        painter->drawText(QRectF(dateWidth + 22, 132, previewReadingWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
            tr("Reading"));
    }
    painter->restore();
}
