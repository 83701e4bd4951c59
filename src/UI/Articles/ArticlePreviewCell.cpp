/*
 * Draws article and bookmark rows of one fixed height from prepared previews. A Preview holds the
 * texts, picture addresses and state of a row; the delegate gets it from the source function by
 * index, and paintPreview() lays it out at fixed positions. Pictures are requested while painting
 * and appear later: when the image store reports one loaded, the viewport is repainted and the
 * same path finds it. A row for which the source has no preview falls back to the standard
 * delegate.
 */
#include "UI/Articles/ArticlePreviewCell.h"

#include "Support/AppIcon.h"
#include "Support/DateText.h"
#include "Support/HTMLText.h"
#include "Support/Theme.h"
#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "UI/Articles/ItemRowDelegate.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/FeedIconView.h"

#include <QFontMetricsF>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double previewHeadlineLineHeight = 17.5;
constexpr double previewExcerptLineHeight = 15.75;
constexpr double previewMinimumTextWidth = 80;
constexpr double previewReadingWidth = 48;

// The fonts here are function-local statics: built at first use, when the application object
// exists, and then reused for every row.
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

// Uses the content for the excerpt, then the description, then nothing; the date falls back from
// publication to creation. setState() comes last, because the accessible text is put together from
// the fields set before it.
ArticlePreviewCell::Preview ArticlePreviewCell::Preview::article(const FeedItem& item, bool current, bool read)
{
    Preview preview;
    preview.feed = item.feedTitle.value_or(tr("Feed"));
    preview.headline = item.title;
    preview.excerpt = HTMLText::excerpt(item.content.value_or(item.description.value_or(QString())), 300);
    preview.date = DateText::publicationDate(item.publishedAt ? item.publishedAt : item.createdAt);
    preview.image = ItemRowDelegate::imageURL(item);
    preview.favicon = ItemRowDelegate::faviconURL(item);
    preview.setState(current, read);
    return preview;
}

// An article is emphasised while unread, and also while open even if read. The accessible text is
// rebuilt only when a flag changed or none was made yet, so repeated calls for an unchanged row
// cost little.
void ArticlePreviewCell::Preview::setState(bool isCurrent, bool read)
{
    const bool isEmphasised = !read || isCurrent;
    if (!accessibleText.isEmpty() && current == isCurrent && emphasised == isEmphasised)
        return;
    emphasised = isEmphasised;
    current = isCurrent;
    accessibleText = feed + QStringLiteral(": ") + headline + QStringLiteral(". ")
        + (current ? tr("Reading") + QStringLiteral(". ") : QString()) + excerpt;
}

// Goes through article() and then replaces what differs for a saved page. A bookmark without a
// read flag counts as unread.
ArticlePreviewCell::Preview ArticlePreviewCell::Preview::bookmark(const Bookmark& bookmark)
{
    FeedItem item = bookmark.feedItem(bookmark.createdAt);
    // The page's own excerpt, the item's description, is what the row shows: the saved content
    // can run to megabytes.
    item.content.reset();
    Preview preview = article(item, false, bookmark.isRead.value_or(false));
    if (bookmark.xAuthor)
        preview.headline = bookmark.xAuthor->name;
    preview.date = tr("Saved on ") + DateText::publicationDate(bookmark.createdAt);
    preview.globePlaceholder = true;
    // Replaces the text that article() made, and must follow the new date, which it includes.
    preview.accessibleText = bookmark.publisher() + QStringLiteral(": ")
        + (bookmark.xAuthor ? bookmark.xAuthor->name : bookmark.title) + QStringLiteral(". ") + preview.date
        + QStringLiteral(". ") + bookmark.excerpt;
    return preview;
}

// The view becomes the parent and so the owner, as setItemDelegate() does not take ownership.
// Pictures are dropped on a reset only for the model the view already has here.
ArticlePreviewCell::ArticlePreviewCell(QListView& view, PreviewSource source, ImageLoader* images)
    : QStyledItemDelegate(&view)
    , m_view(&view)
    , m_source(std::move(source))
    , m_images(images)
    , m_feedPlaceholder(AppIcons::image(AppIcon::rss, std::nullopt, 12))
    , m_globePlaceholder(AppIcons::image(AppIcon::globe, std::nullopt, 12))
{
    view.setItemDelegate(this);
    connect(&m_images, &RowImageStore::loaded, this, [this] {
        if (m_view)
            m_view->viewport()->update();
    });
    // New rows let the pictures of the old ones go.
    if (QAbstractItemModel* model = view.model())
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_images.clear(); });
}

// Leaves 16 at each side, and 66 more for a thumbnail. A width of 300 gives 268, or 202 with a
// picture; 150 with a picture would give 52 and is raised to 80.
double ArticlePreviewCell::textWidth(double width, bool hasThumbnail)
{
    return std::max(width - 32 - (hasThumbnail ? 66 : 0), previewMinimumTextWidth);
}

// The height does not depend on the texts, which the view's uniform item sizes rely on.
QSize ArticlePreviewCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_source(index))
        return QStyledItemDelegate::sizeHint(option, index);
    return QSize(m_view ? m_view->viewport()->width() : 0, rowHeight);
}

void ArticlePreviewCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (const std::optional<Preview> preview = m_source(index))
        paintPreview(*painter, *preview, option.rect, option.state.testFlag(QStyle::State_Selected), option.palette);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

void ArticlePreviewCell::paintPreview(QPainter& painter, const Preview& preview, const QRectF& bounds, bool selected,
    const QPalette& palette) const
{
    const double width = bounds.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are relative to the row's own top left corner.
    painter.translate(bounds.topLeft());

    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::gray(3).resolve(palette));
        painter.drawRoundedRect(QRectF(0, 0, width, bounds.height()).adjusted(6, 2, -6, -2), 6, 6);
    }

    // Depends on whether the article names a picture, not on whether it has arrived, so the text
    // does not wrap anew when the picture loads.
    const double text = textWidth(width, preview.image.has_value());
    if (preview.image) {
        // The size asked for is in device pixels: on a screen with a ratio of 2 it is twice
        // thumbnailSide, which keeps the picture sharp.
        const int side = int(std::ceil(thumbnailSide * painter.device()->devicePixelRatioF()));
        m_images.request(*preview.image, QSize(side, side));
        const QImage image = m_images.image(*preview.image);
        if (!image.isNull()) {
            const QRectF slot(width - 72, 35, thumbnailSide, thumbnailSide);
            QPainterPath clip;
            clip.addRoundedRect(slot, 4, 4);
            // An inner save, so that the rounded clip ends with the picture and does not cut off
            // the texts drawn later.
            painter.save();
            painter.setClipPath(clip);
            // Fills the square without distortion: a picture twice as wide as high becomes two
            // sides wide, is centred, and loses half a side at the left and at the right.
            const QSizeF filled = QSizeF(image.size()).scaled(slot.size(), Qt::KeepAspectRatioByExpanding);
            painter.drawImage(QRectF(slot.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), image);
            painter.restore();
        }
    }

    const QRectF icon(18, 13, 12, 12);
    if (preview.favicon)
        m_images.request(*preview.favicon);
    const QImage favicon = preview.favicon ? m_images.image(*preview.favicon) : QImage();
    // The placeholder stands in both when there is no favicon address and when the picture has not
    // arrived.
    if (!favicon.isNull())
        FeedIconView::paint(painter, icon, favicon.size(), true, true,
            [&](const QRectF& target) { painter.drawImage(target, favicon); });
    else
        (preview.globePlaceholder ? m_globePlaceholder : m_feedPlaceholder).paint(painter, icon, Theme::gray(9).resolve(palette));

    painter.setFont(previewSmallFont(false));
    painter.setPen(Theme::gray(10).resolve(palette));
    // Starts 3 to the right of the icon, which ends at 30, and stops 16 short of the row's right
    // edge; the floor of 1 keeps the width positive in a very narrow row.
    const QRectF feed(33, 11, std::max(width - 49, 1.0), 16);
    painter.drawText(feed, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(painter.font()).elidedText(preview.feed, Qt::ElideRight, feed.width()));

    ItemRowLayout::Text headline = ItemRowLayout::layoutText(preview.headline, false, previewHeadlineFont(),
        previewHeadlineLineHeight, text, QPointF(16, 34), 2);
    // Adds a gap of 2 below the headline, capped at 38: two lines of 17.5 make 35 and become 37. A
    // headline without a layout keeps its frame as it is.
    if (headline.layout)
        headline.frame.setHeight(std::min(headline.frame.height() + 2, 38.0));
    ItemRowLayout::draw(painter, headline, QPointF(), Theme::gray(preview.emphasised ? 12 : 10).resolve(palette), palette);
    const double excerptTop = headline.frame.bottom();
    // The excerpt gets the room down to 126, but at most 50, so that it stays clear of the date at
    // 132. With the headline ending at 72 there are 54 left, capped to 50, and 50 / 15.75 rounds
    // down to 3 lines.
    const int excerptLines = int(std::min(126 - excerptTop, 50.0) / previewExcerptLineHeight);
    const ItemRowLayout::Text excerpt = ItemRowLayout::layoutText(preview.excerpt, false, previewExcerptFont(),
        previewExcerptLineHeight, text, QPointF(16, excerptTop), std::clamp(excerptLines, 1, 3));
    ItemRowLayout::draw(painter, excerpt, QPointF(), Theme::gray(preview.emphasised ? 11 : 10).resolve(palette), palette);

    painter.setFont(previewSmallFont(false));
    painter.setPen(Theme::gray(10).resolve(palette));
    // An open article's date gives up room for the "Reading" mark. In a row 300 wide it may take
    // 215 instead of 268; the mark then starts at 237, 6 after the date, and ends at 285.
    const double dateWidth = std::min(QFontMetricsF(painter.font()).horizontalAdvance(preview.date),
        preview.current ? width - 85 : width - 32);
    // A row narrower than the reserved space makes the width negative, which is raised to 0 here.
    painter.drawText(QRectF(16, 132, std::max(dateWidth, 0.0), 16), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(painter.font()).elidedText(preview.date, Qt::ElideRight, std::max(dateWidth, 0.0)));
    if (preview.current) {
        painter.setFont(previewSmallFont(true));
        painter.setPen(Theme::gray(12).resolve(palette));
        painter.drawText(QRectF(dateWidth + 22, 132, previewReadingWidth, 16), Qt::AlignLeft | Qt::AlignVCenter,
            tr("Reading"));
    }
    painter.restore();
}
