/*
 * Implements the picture handling and shared painting that concrete cards build on. When
 * setOnScreen() turns true, the subclass's loadPictures() runs, and its requestImage() calls start
 * coroutines that hand their images back through a callback. Going off screen advances an epoch
 * number, so answers still under way are ignored, and then drops what is held. Painting goes
 * through one paintEvent(), which puts the subclass's content between the pressed fill and the
 * focus ring.
 */
#include "UI/Collections/CollectionCard.h"

#include "Support/ArticleCardLayout.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/FeedIconView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace {

QCoro::Task<void> collectionCardLoad(QPointer<CollectionCard> card, QUrl url, int epoch, const int* currentEpoch,
    std::function<void(const QImage&)> done)
{
    const QImage image = co_await ImageLoader::shared().image(url, false);
    // The card is tested first because currentEpoch points into it and dangles once the card is
    // destroyed.
    if (card && *currentEpoch == epoch)
        done(image);
}

} // namespace

CollectionCard::CollectionCard(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void CollectionCard::setOnScreen(bool onScreen)
{
    // A repeated call with the same state must not start the loads a second time.
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    if (onScreen) {
        loadPictures();
        return;
    }
    ++m_pictureEpoch;
    dropPictures();
}

void CollectionCard::requestImage(const QUrl& url, std::function<void(const QImage&)> done)
{
    // The epoch is read through a pointer the task checks only while the card lives.
    collectionCardLoad(QPointer<CollectionCard>(this), url, m_pictureEpoch, &m_pictureEpoch, std::move(done));
}

QRectF CollectionCard::pressedRect(const QRectF& bounds)
{
    const qreal margin = ArticleCardLayout(bounds.width(), false, 1).margin;
    // A margin of 40 gives an inset of 20; a margin of 24 would give 4, so 8 is used.
    const qreal inset = std::max<qreal>(margin - 20, 8);
    return bounds.adjusted(inset, 0, -inset, 0);
}

void CollectionCard::paintPressed(QPainter& painter) const
{
    if (!isDown())
        return;
    QPainterPath path;
    path.addRoundedRect(pressedRect(QRectF(rect())), 8, 8);
    painter.fillPath(path, Theme::articleInteractionBackground().resolve(palette()));
}

void CollectionCard::paintFavicon(QPainter& painter, const QRectF& bounds, const QImage& image,
    AppIcon placeholder) const
{
    if (image.isNull()) {
        AppIcons::image(placeholder, std::nullopt, bounds.width())
            .paint(painter, bounds, Theme::gray(10).resolve(palette()));
        return;
    }
    FeedIconView::paint(painter, bounds, image.deviceIndependentSize(), true, true,
        [&painter, &image](const QRectF& target) { painter.drawImage(target, image); });
}

void CollectionCard::paintCover(QPainter& painter, const QRectF& bounds, const QImage& image)
{
    if (image.isNull() || bounds.isEmpty())
        return;
    QPainterPath clip;
    clip.addRoundedRect(bounds, 6, 6);
    // Saved so that the clip and the smoothing hint do not reach what the card paints next.
    painter.save();
    painter.setClipPath(clip);
    // Scales to cover, not to fit: a 400 by 200 image in 100 by 100 bounds becomes 200 by 100, and
    // centring it cuts 50 off either side.
    const QSizeF fill = QSizeF(image.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(bounds.center().x() - fill.width() / 2, bounds.center().y() - fill.height() / 2,
        fill.width(), fill.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.restore();
}

void CollectionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPressed(painter);
    paintContent(painter);
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(pressedRect(QRectF(rect())).adjusted(1, 1, -1, -1), 8, 8);
    }
}
