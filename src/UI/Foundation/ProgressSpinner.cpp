/*
 * A looping animation runs the angle from 0 to 360 and asks for a repaint at each step; painting
 * draws a three-quarter arc from that angle. Starting shows the widget before the animation runs,
 * and stopping hides it.
 */
#include "UI/Foundation/ProgressSpinner.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int turnMs = 900;
} // namespace

ProgressSpinner::ProgressSpinner(QWidget* parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(side, side);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(turnMs);
    // A loop count of -1 repeats until stop() is called.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        update();
    });
    hide();
}

void ProgressSpinner::start()
{
    show();
    if (!isAnimating())
        m_turn->start();
}

void ProgressSpinner::stop()
{
    m_turn->stop();
    hide();
}

bool ProgressSpinner::isAnimating() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the pen, two wide: at side 16 the arc's box is 14 wide and starts
    // at 1, so the stroke stays inside.
    const qreal side = std::min(width(), height()) - 2;
    const QRectF bounds((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(QPen(palette().color(QPalette::PlaceholderText), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, anticlockwise.
    painter.drawArc(bounds, int(-m_angle * 16), 270 * 16);
}
