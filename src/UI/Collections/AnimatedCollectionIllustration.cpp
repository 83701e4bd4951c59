/*
 * Plays a short drawn scene once per showing of the widget, then rests on its last frame. Show,
 * expose and application state changes all lead to scheduleCheck, which defers to reconcile; that
 * starts the run when the widget can really be seen and stops it when it cannot. While it runs, a
 * timer asks for repaints, and paintEvent hands paintScene the time derived from the clock, so a
 * late frame skips ahead instead of slowing the scene.
 */
#include "UI/Collections/AnimatedCollectionIllustration.h"

#include "Platform/ReduceMotion.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWindow>
#include <QPainterPath>

namespace {

// Seconds since the first call. Callers use differences alone, so the starting point does not
// matter.
double steadySeconds()
{
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(started.nsecsElapsed()) / 1e9;
}

} // namespace

AnimatedCollectionIllustration::AnimatedCollectionIllustration(QWidget* parent)
    : QWidget(parent)
    , clock(&steadySeconds)
    , reduceMotion([] { return ReduceMotion::shared().isEnabled(); })
    , applicationIsActive([] { return QGuiApplication::applicationState() == Qt::ApplicationActive; })
{
    // Decoration: the texts beside it carry the meaning.
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        // Both times are clamped to their end value, so the comparison is sure to be met once the
        // run is over.
        const bool ended = m_reduced ? reducedFade() >= 1 : demoTime() >= cycleSeconds;
        if (ended || !isSeen()) {
            m_playing = false;
            m_frames.stop();
        }
        // Also needed on the tick that stops the run: demoTime then returns the full cycle, and
        // this repaint shows the resting frame.
        update();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &AnimatedCollectionIllustration::scheduleCheck);
}

bool AnimatedCollectionIllustration::isSeen() const
{
    const QWidget* top = window();
    const QWindow* handle = top ? top->windowHandle() : nullptr;
    // Being visible is not enough: the window must be exposed, the application active, and some
    // part of the widget not covered or clipped away.
    return isVisible() && handle && handle->isExposed() && applicationIsActive() && !visibleRegion().isEmpty();
}

void AnimatedCollectionIllustration::scheduleCheck()
{
    // Several events in a row lead to one check: the flag stays up until the queued call runs.
    if (std::exchange(m_checkScheduled, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_checkScheduled = false;
        reconcile();
    });
}

void AnimatedCollectionIllustration::reconcile()
{
    if (!isSeen()) {
        if (m_playing) {
            // A run cut short here goes to its resting frame and is not resumed, because
            // m_hasPlayed stays set until the widget is hidden.
            m_playing = false;
            m_frames.stop();
            update();
        }
        return;
    }
    if (m_hasPlayed)
        return;
    m_hasPlayed = true;
    // Read once per run, so a change of the setting midway cannot switch between the scene and the
    // fade.
    m_reduced = reduceMotion();
    m_cycleStart = clock();
    m_playing = true;
    m_frames.start();
    update();
}

double AnimatedCollectionIllustration::demoTime() const
{
    // With reduced motion the scene stands at its end for the whole run, and reducedFade is what
    // advances.
    if (!m_playing || m_reduced)
        return cycleSeconds;
    return std::clamp(clock() - m_cycleStart, 0.0, cycleSeconds);
}

double AnimatedCollectionIllustration::reducedFade() const
{
    if (!m_playing || !m_reduced)
        return 1;
    return std::clamp((clock() - m_cycleStart) / reducedFadeSeconds, 0.0, 1.0);
}

void AnimatedCollectionIllustration::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWindow* handle = window()->windowHandle();
    // The widget may have moved to another window since it was last shown, so the filter moves
    // along with it.
    if (handle != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = handle;
        if (handle)
            handle->installEventFilter(this);
    }
    scheduleCheck();
}

bool AnimatedCollectionIllustration::eventFilter(QObject* watched, QEvent* event)
{
    // The event is observed and passed on, never swallowed: the window still has to handle it.
    if (watched == m_watchedWindow && event->type() == QEvent::Expose)
        scheduleCheck();
    return QWidget::eventFilter(watched, event);
}

void AnimatedCollectionIllustration::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The next showing plays the demo again from its start.
    m_hasPlayed = false;
    m_playing = false;
    m_frames.stop();
}

void AnimatedCollectionIllustration::paintEvent(QPaintEvent*)
{
    if (width() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scenes are drawn in design units. One factor, taken from the width, serves both axes, so
    // proportions hold: at twice the design width everything is twice as large.
    const qreal scale = width() / designWidth;
    painter.scale(scale, scale);
    paintScene(painter, demoTime());
}

void AnimatedCollectionIllustration::fill(QPainter& painter, const QRectF& rect, const QColor& color, qreal radius) const
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

void AnimatedCollectionIllustration::text(
    QPainter& painter, const QString& string, QPointF topLeft, const QFont& font, const QColor& color) const
{
    painter.setFont(font);
    painter.setPen(color);
    // The box is as large as the whole design, so the position is set by `topLeft` and callers
    // need not measure their text.
    painter.drawText(QRectF(topLeft, QSizeF(designWidth, designHeight)), Qt::AlignLeft | Qt::AlignTop, string);
}

void AnimatedCollectionIllustration::icon(QPainter& painter, AppIcon glyph, const QRectF& rect, const QColor& color) const
{
    // The rectangle's width gives the icon's size, so callers are expected to pass a square.
    AppIcons::image(glyph, std::nullopt, rect.width()).paint(painter, rect, color);
}
