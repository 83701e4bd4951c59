/*
 * Draws five rounded bars from a phase that a looping animation moves from 0 to 1. setAnimating()
 * starts and stops that animation, whose own state is the only record of whether the bars move.
 * Each new value is stored and asks for a repaint.
 */
#include "UI/Reader/SpeechWaveformView.h"

#include <QPainter>
#include <QVariantAnimation>
#include <array>
#include <cmath>
#include <numbers>

namespace {
constexpr int waveMs = 1200;
constexpr int bars = 5;
// The still heights of the bars, as fractions of the view.
constexpr std::array<qreal, bars> restingHeights {0.35, 0.7, 1.0, 0.7, 0.35};
} // namespace

SpeechWaveformView::SpeechWaveformView(QWidget* parent)
    : QWidget(parent)
    , m_wave(new QVariantAnimation(this))
{
    setFixedSize(side, side);
    m_wave->setStartValue(0.0);
    m_wave->setEndValue(1.0);
    m_wave->setDuration(waveMs);
    // -1 repeats the wave until stop() is called.
    m_wave->setLoopCount(-1);
    connect(m_wave, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_phase = value.toReal();
        update();
    });
}

void SpeechWaveformView::setAnimating(bool animating)
{
    if (animating == isAnimating())
        return;
    if (animating) {
        m_wave->start();
        return;
    }
    // A stopped animation sends no more values, so the still bars need a repaint of their own.
    m_wave->stop();
    m_phase = 0;
    update();
}

bool SpeechWaveformView::isAnimating() const
{
    return m_wave->state() == QAbstractAnimation::Running;
}

void SpeechWaveformView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    // Five bars and four gaps of equal width fill the side: 14 / 9 is about 1.56, so the last bar
    // runs from 12.44 to 14.
    const qreal width = qreal(side) / (bars * 2 - 1);
    for (int bar = 0; bar < bars; ++bar) {
        qreal height = restingHeights[size_t(bar)];
        // Each bar in turn, a fifth of a wave after the one before.
        if (isAnimating())
            height = 0.3 + 0.7 * std::abs(std::sin((m_phase + qreal(bar) / bars) * std::numbers::pi));
        // Never shorter than wide, so the rounded ends keep their shape. While moving, heights run
        // from 0.3 to 1: at phase 0 the first bar is at 0.3 and the second near 0.71.
        const qreal barHeight = std::max(width, height * side);
        painter.drawRoundedRect(QRectF(bar * 2 * width, (side - barHeight) / 2, width, barHeight), width / 2, width / 2);
    }
}
