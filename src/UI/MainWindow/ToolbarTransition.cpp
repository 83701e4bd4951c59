#include "UI/MainWindow/ToolbarTransition.h"

#include "UI/Foundation/MotionCurve.h"
#include "UI/MainWindow/ShownPicture.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>
#include <QVariantAnimation>

ToolbarTransition::ToolbarTransition(QObject* parent)
    : QObject(parent)
{
}

ToolbarTransition::~ToolbarTransition()
{
    cancel();
}

void ToolbarTransition::capture(QMainWindow* window, int leadingEdge)
{
    const QToolBar* toolbar = window->findChild<QToolBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window->isVisible() || !toolbar || !toolbar->isVisible()) {
        cancel();
        return;
    }
    // A picture still fading keeps the look it has now, so the new one shows it as it is.
    if (m_fade)
        m_fade->stop();
    const QRect strip = toolbar->geometry();
    QRect band(QPoint(std::max(leadingEdge, strip.left()), strip.top()), strip.bottomRight());
    band = band.intersected(window->rect());
    if (band.isEmpty()) {
        cancel();
        return;
    }
    QImage picture;
    takeShownPicture(window, band, picture);
    cancel();
    auto* overlay = new QLabel(window);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay->setScaledContents(true);
    overlay->setPixmap(QPixmap::fromImage(std::move(picture)));
    overlay->setGeometry(band);
    auto* opacity = new QGraphicsOpacityEffect(overlay);
    // The effect starts at 0.7; the picture must match the toolbar exactly until it fades.
    opacity->setOpacity(1.0);
    overlay->setGraphicsEffect(opacity);
    overlay->show();
    overlay->raise();
    m_snapshot = overlay;
}

void ToolbarTransition::animate()
{
    QLabel* overlay = m_snapshot;
    if (!overlay)
        return;
    auto* effect = static_cast<QGraphicsOpacityEffect*>(overlay->graphicsEffect());
    auto* fade = new QVariantAnimation(overlay);
    fade->setDuration(fadeMs);
    fade->setEasingCurve(MotionCurve::standard());
    fade->setStartValue(effect->opacity());
    fade->setEndValue(0.0);
    connect(fade, &QVariantAnimation::valueChanged, effect, [effect](const QVariant& value) {
        effect->setOpacity(value.toReal());
    });
    // A newer capture made during the fade owns the transition by then: only this picture goes.
    connect(fade, &QVariantAnimation::finished, overlay, &QObject::deleteLater);
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToolbarTransition::cancel()
{
    if (m_fade)
        m_fade->stop();
    delete m_snapshot.data();
}
