/*
 * Paints an image scaled to cover the view and fades it in once the view can be seen. setImage()
 * leaves a reveal pending; showing, resizing, reparenting and scrolling each call revealIfReady(),
 * which starts the fade as soon as some part is visible. The fade only changes m_opacity and asks
 * for a repaint, while paintEvent() draws from m_scaled, a cached copy that every change of image
 * must reset.
 */
#include "UI/Foundation/ArticleImageView.h"

#include "UI/Foundation/MotionCurve.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVariantAnimation>

ArticleImageView::ArticleImageView(QWidget* parent)
    : QWidget(parent)
    , m_fade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(MotionCurve::standard());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toReal();
        update();
    });
}

void ArticleImageView::setImage(const QImage& image)
{
    // The key belongs to the shared pixel data: a copy of the same QImage matches, while the same
    // picture decoded again does not and fades in anew. Null images share the key 0, so clearing
    // an empty view also ends here.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_scaled = QPixmap();
    m_pendingReveal = !image.isNull();
    stopFade();
    update();
    revealIfReady();
}

void ArticleImageView::replaceImage(const QImage& image)
{
    if (m_image.isNull() || image.isNull()) {
        setImage(image);
        return;
    }
    // The pending flag and the animation stay untouched, so a fade that is waiting or running
    // carries on with the new picture.
    m_image = image;
    m_scaled = QPixmap();
    update();
}

void ArticleImageView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

bool ArticleImageView::isFading() const
{
    return m_fade->state() == QAbstractAnimation::Running;
}

void ArticleImageView::revealIfReady()
{
    // isVisible() stays true for a view scrolled out of its area; only the empty visible region
    // tells that it is clipped away.
    if (!m_pendingReveal || !isVisible() || rect().isEmpty() || visibleRegion().isEmpty())
        return;
    m_pendingReveal = false;
    m_fade->start();
}

void ArticleImageView::stopFade()
{
    m_fade->stop();
    // Stopping leaves the opacity at the last step, which would keep the picture half transparent.
    m_opacity = 1.0;
}

void ArticleImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull() || rect().isEmpty())
        return;
    // Fill the view keeping the aspect ratio, cropping the overflow. The picture is scaled once
    // per size, not at every frame of the fade.
    const qreal ratio = devicePixelRatioF();
    // Sizes here are device pixels. A 100 by 60 view at ratio 2 needs 200 by 120: a 4000 by 3000
    // picture is thinned to 400 by 300, smoothed to 200 by 150, then cropped by 15 rows at top and
    // bottom.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_scaled.isNull() || m_scaled.size() != pixels) {
        // A large picture is first thinned to twice the size cheaply, so that the smooth pass
        // stays short on the GUI thread.
        QImage source = m_image;
        if (source.width() > 4 * pixels.width() && source.height() > 4 * pixels.height())
            source = source.scaled(pixels * 2, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
        const QImage filled = source.scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        const QRect crop(QPoint((filled.width() - pixels.width()) / 2, (filled.height() - pixels.height()) / 2), pixels);
        m_scaled = QPixmap::fromImage(filled.copy(crop));
        m_scaled.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(clip);
    }
    painter.drawPixmap(0, 0, m_scaled);
}

void ArticleImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Moving an ancestor sends this view no ParentChange, so the scroll area is looked up again at
    // each show.
    watchScrollArea();
    revealIfReady();
}

void ArticleImageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    revealIfReady();
}

bool ArticleImageView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) {
        // A view taken out of its window loses a running fade, not its image.
        if (!parentWidget())
            stopFade();
        watchScrollArea();
        revealIfReady();
    }
    return handled;
}

void ArticleImageView::watchScrollArea()
{
    QAbstractScrollArea* area = nullptr;
    for (QWidget* ancestor = parentWidget(); ancestor && !area; ancestor = ancestor->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(ancestor);
    // An unchanged area keeps its connections; connecting again would run the check several times
    // per scroll step.
    if (area == m_scrollArea && !m_scrollConnections.isEmpty())
        return;
    for (const auto& connection : std::as_const(m_scrollConnections))
        disconnect(connection);
    m_scrollConnections.clear();
    m_scrollArea = area;
    if (!area)
        return;
    // Scrolling moves an ancestor, not this view: the scroll bars tell when to look again.
    for (QScrollBar* bar : { area->verticalScrollBar(), area->horizontalScrollBar() })
        m_scrollConnections.append(connect(bar, &QScrollBar::valueChanged, this, &ArticleImageView::revealIfReady));
}
