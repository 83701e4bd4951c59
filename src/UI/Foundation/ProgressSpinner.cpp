#include "UI/Foundation/ProgressSpinner.h"

#include <QPainter>

namespace {
constexpr int spinnerSpokes = 8;
}

ProgressSpinner::ProgressSpinner(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spinnerSpokes;
        update();
    });
    hide();
}

void ProgressSpinner::setAnimating(bool animating)
{
    if (animating == isAnimating())
        return;
    if (animating)
        m_timer.start();
    else
        m_timer.stop();
    setVisible(animating);
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    QColor spoke = palette().color(QPalette::WindowText);
    for (int i = 0; i < spinnerSpokes; ++i) {
        spoke.setAlphaF(0.15 + 0.85 * double((i + spinnerSpokes - m_step) % spinnerSpokes) / spinnerSpokes);
        painter.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.44));
        painter.rotate(360.0 / spinnerSpokes);
    }
}
