#include "UI/Foundation/ArticleImageView.h"

#include "UI/Foundation/MotionCurve.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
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
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_pendingReveal = !image.isNull();
    stopFade();
    update();
    revealIfReady();
}

bool ArticleImageView::isFading() const
{
    return m_fade->state() == QAbstractAnimation::Running;
}

void ArticleImageView::revealIfReady()
{
    if (!m_pendingReveal || !isVisible() || rect().isEmpty() || visibleRegion().isEmpty())
        return;
    m_pendingReveal = false;
    m_fade->start();
}

void ArticleImageView::stopFade()
{
    m_fade->stop();
    m_opacity = 1.0;
}

void ArticleImageView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_opacity);
    // Fill the view keeping the aspect ratio; the overflow is cropped by the view's bounds.
    const QSizeF filled = m_image.deviceIndependentSize().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - filled.width()) / 2, (height() - filled.height()) / 2), filled);
    painter.drawImage(target, m_image);
}

void ArticleImageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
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
