#pragma once

#include <QColor>

class QLabel;
class QPalette;

// The text colours of the accounts and newsletters views, taken from the palette so that they
// follow the appearance; the signal colours are the same in both.
namespace AccountColors {
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
QColor red();
QColor green();
QColor orange();
// Gives `label` the text colour `colour`.
void paint(QLabel& label, const QColor& colour);
} // namespace AccountColors
