#include "UI/Accounts/AccountColors.h"

#include <QLabel>
#include <QPalette>

namespace AccountColors {

namespace {
QColor faded(const QPalette& palette, qreal alpha)
{
    QColor colour = palette.color(QPalette::Active, QPalette::WindowText);
    colour.setAlphaF(alpha);
    return colour;
}
} // namespace

QColor secondary(const QPalette& palette)
{
    return faded(palette, 0.6);
}

QColor tertiary(const QPalette& palette)
{
    return faded(palette, 0.35);
}

QColor red()
{
    return { 0xE5, 0x48, 0x4D };
}

QColor green()
{
    return { 0x2E, 0xA0, 0x43 };
}

QColor orange()
{
    return { 0xF0, 0x8C, 0x00 };
}

void paint(QLabel& label, const QColor& colour)
{
    QPalette palette = label.palette();
    // Inside a button a label draws with the button's text colour.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    label.setPalette(palette);
}

} // namespace AccountColors
