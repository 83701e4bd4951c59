/*
 * Draws the mosaic's cards into bitmaps and caches them on two levels. card looks for a finished
 * card by its tile, size, theme, scale and pictures, and on a miss draws it anew, taking the title
 * layer from text. That layer has its own cache, whose key leaves the pictures out, so a picture
 * that arrives redraws the card but reuses its text. Cards are replaced as their pictures change,
 * while title bitmaps stay for the life of the object.
 */
#include "UI/SignIn/MosaicCards.h"

#include "Support/AppIcon.h"
#include "Support/Theme.h"
#include "UI/SignIn/MosaicTile.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr double mosaicCornerRadius = 12;

size_t mosaicOptionalHash(const std::optional<QString>& text)
{
    // The + 1 tells a present text whose hash is 0 from an absent one. A collision would only cost
    // an extra comparison, as equality looks at the fields themselves.
    return text ? qHash(*text) + 1 : 0;
}

// `image` scaled to fill `target`, keeping its aspect ratio, the excess cropped.
void mosaicDrawFilling(QPainter& painter, const QRectF& target, const QImage& image)
{
    const QSizeF natural = image.size();
    // The larger ratio fills the target in both directions. A 200 by 100 image in a 100 by 100
    // target gets scale 1, so its middle 100 columns are shown, from x = 50. The image must not be
    // empty, since its size is a divisor.
    const double scale = std::max(target.width() / natural.width(), target.height() / natural.height());
    const QSizeF shown(target.width() / scale, target.height() / scale);
    const QRectF source(QPointF((natural.width() - shown.width()) / 2, (natural.height() - shown.height()) / 2), shown);
    painter.drawImage(target, image, source);
}

void mosaicDrawFavicon(QPainter& painter, const QRectF& frame, const QImage& favicon, bool dark)
{
    if (favicon.isNull()) {
        AppIcons::image(AppIcon::rss, std::nullopt, frame.width()).paint(painter, frame, Theme::gray(10).resolve(dark));
        return;
    }
    // A circular crop on a white backing with a faint ring, as favicons show everywhere.
    painter.save();
    QPainterPath circle;
    circle.addEllipse(frame);
    painter.setClipPath(circle);
    painter.fillRect(frame, Qt::white);
    mosaicDrawFilling(painter, frame, favicon);
    painter.restore();
    // Drawn after the restore, so the circular clip doesn't cut into it. The inset below is half
    // the pen's width, which keeps the ring inside the frame.
    painter.setPen(QPen(QColor(0, 0, 0, 46), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(frame.adjusted(0.25, 0.25, -0.25, -0.25));
}
} // namespace

// Covers the same fields that equality compares, so a field added to the key belongs here too.
size_t qHash(const MosaicCards::CardKey& key, size_t seed)
{
    return qHashMulti(seed, key.tile ? qHash(*key.tile) + 1 : 0, key.size.width(), key.size.height(), key.dark,
        key.scale, key.picture, key.favicon);
}

size_t qHash(const MosaicCards::TextKey& key, size_t seed)
{
    return qHashMulti(seed, key.title, mosaicOptionalHash(key.feedTitle), key.withoutImage, key.size.width(),
        key.size.height(), key.dark, key.scale);
}

QImage MosaicCards::text(const ShowcaseTile& tile, QSize size, bool dark, qreal scale)
{
    // An empty size would make a null image, which a painter can't draw on.
    if (size.isEmpty())
        return QImage();
    // Having an image or not decides the title's font and line limit, so that goes into the key;
    // which image it is does not matter to the text.
    const TextKey key { tile.title, tile.feedTitle, !tile.imageURL, size, dark, scale };
    if (const auto found = m_texts.constFind(key); found != m_texts.cend())
        return *found;
    // The bitmap is sized in device pixels and painted in points: 100 by 50 points at scale 2
    // makes 200 by 100 pixels.
    QImage bitmap(size * scale, QImage::Format_ARGB32_Premultiplied);
    bitmap.setDevicePixelRatio(scale);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    MosaicTile::drawText(painter, tile, size.width(), dark);
    painter.end();
    m_texts.insert(key, bitmap);
    return bitmap;
}

QImage MosaicCards::card(const std::optional<ShowcaseTile>& tile, QSize size, bool dark, qreal scale,
    const QImage& picture, const QImage& favicon)
{
    // A null image has cache key 0 and a loaded one a key of its own, so an arriving picture leads
    // to a new card.
    const CardKey key { tile, size, dark, scale, picture.cacheKey(), favicon.cacheKey() };
    if (const auto found = m_cards.constFind(key); found != m_cards.cend())
        return *found;
    // A picture that replaces an earlier state of the same card leaves the old one unused.
    m_cards.removeIf([&](const auto& entry) {
        const CardKey& other = entry.key();
        return other.tile == tile && other.size == size && other.dark == dark && other.scale == scale;
    });

    QImage bitmap(size * scale, QImage::Format_ARGB32_Premultiplied);
    bitmap.setDevicePixelRatio(scale);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    QPainterPath shape;
    // Inset by half the width of the outline, so that the stroke falls wholly inside the bitmap.
    shape.addRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), mosaicCornerRadius, mosaicCornerRadius);
    if (!tile) {
        painter.fillPath(shape, Theme::gray(dark ? 2 : 3).resolve(dark));
    } else {
        painter.fillPath(shape, dark ? Theme::gray(1).resolve(dark) : Theme::appBackground().resolve(dark));
        // This is 0 for a tile without an image, whose text area is then the whole card. Until an
        // expected picture arrives, its area shows just the background fill.
        const double top = MosaicTile::textTop(tile, size.width());
        painter.save();
        painter.setClipPath(shape);
        if (top > 0 && !picture.isNull())
            mosaicDrawFilling(painter, QRectF(0, 0, size.width(), top), picture);
        painter.drawImage(QRectF(0, top, size.width(), size.height() - top),
            text(*tile, QSize(size.width(), int(size.height() - top)), dark, scale));
        painter.restore();
        mosaicDrawFavicon(painter, QRectF(MosaicTile::padding, top + MosaicTile::padding, MosaicTile::faviconSize,
            MosaicTile::faviconSize), favicon, dark);
        // The outline comes last, so that neither the picture nor the text covers it.
        painter.setPen(QPen(Theme::gray(dark ? 3 : 5).resolve(dark), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.end();
    m_cards.insert(key, bitmap);
    return bitmap;
}
