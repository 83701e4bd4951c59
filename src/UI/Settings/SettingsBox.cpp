/*
 * Fills its whole rectangle with an antialiased rounded shape, resolving the colour from the
 * current palette at every paint rather than keeping a fixed one.
 */
#include "UI/Settings/SettingsBox.h"

#include <QPainter>
#include <QPainterPath>

SettingsBox::SettingsBox(DynamicColor fill, QWidget* parent)
    : QFrame(parent)
    , m_fill(std::move(fill))
{
}

void SettingsBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, m_fill.resolve(palette()));
}
