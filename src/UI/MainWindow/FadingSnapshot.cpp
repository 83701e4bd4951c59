#include "UI/MainWindow/FadingSnapshot.h"

#include "UI/MainWindow/ShownPicture.h"

#include <QHideEvent>
#include <QPainter>

FadingSnapshot::FadingSnapshot(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FadingSnapshot::capture(QWidget* source)
{
    takeShownPicture(source, QRect(), m_picture);
    m_opacity = 1.0;
    update();
}

void FadingSnapshot::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    update();
}

void FadingSnapshot::paintEvent(QPaintEvent*)
{
    // Painted with the opacity directly: an opacity effect would draw the picture once more
    // off screen in every frame of the fade.
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawImage(QPoint(), m_picture);
}

void FadingSnapshot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window hides its children too; the fade goes on where it was when restored.
    if (!event->spontaneous())
        m_picture = QImage();
}
