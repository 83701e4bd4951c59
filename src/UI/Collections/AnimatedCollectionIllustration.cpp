#include "UI/Collections/AnimatedCollectionIllustration.h"

#include "Platform/ReduceMotion.h"

#include <QPainter>
#include <QPainterPath>

namespace {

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
{
    // Decoration: the texts beside it carry the meaning.
    setAccessibleName(QString());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, [this] {
        if (demoTime() >= cycleSeconds) {
            m_playing = false;
            m_frames.stop();
        }
        update();
    });
}

double AnimatedCollectionIllustration::demoTime() const
{
    if (!m_playing)
        return cycleSeconds;
    return std::clamp(clock() - m_cycleStart, 0.0, cycleSeconds);
}

void AnimatedCollectionIllustration::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startDemo();
}

void AnimatedCollectionIllustration::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The next showing plays the demo again from its start.
    m_hasPlayed = false;
    m_playing = false;
    m_frames.stop();
}

void AnimatedCollectionIllustration::startDemo()
{
    if (m_hasPlayed)
        return;
    m_hasPlayed = true;
    if (reduceMotion())
        return;
    m_cycleStart = clock();
    m_playing = true;
    m_frames.start();
    update();
}

void AnimatedCollectionIllustration::paintEvent(QPaintEvent*)
{
    if (width() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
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
    painter.drawText(QRectF(topLeft, QSizeF(designWidth, designHeight)), Qt::AlignLeft | Qt::AlignTop, string);
}

void AnimatedCollectionIllustration::icon(QPainter& painter, AppIcon glyph, const QRectF& rect, const QColor& color) const
{
    AppIcons::image(glyph, std::nullopt, rect.width()).paint(painter, rect, color);
}
