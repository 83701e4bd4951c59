#pragma once

#include <QColor>
#include <QStringView>

// An opaque sRGB colour from hexadecimal text such as "#f3d673": one leading "#" is dropped,
// hexadecimal digits are read from the start up to the first other character, and the last
// six of them give red, green and blue. No shorthand: "abc" is 0x000abc. Text with no digits
// gives black.
QColor colorFromHex(QStringView text);
