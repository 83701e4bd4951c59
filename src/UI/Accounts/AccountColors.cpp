#include "UI/Accounts/AccountColors.h"

#include "UI/Foundation/ThemeColors.h"

#include <QLabel>

namespace AccountColors {

DynamicColor red()
{
    return DynamicColor::fixed({ 0xE5, 0x48, 0x4D });
}

DynamicColor green()
{
    return DynamicColor::fixed({ 0x2E, 0xA0, 0x43 });
}

DynamicColor orange()
{
    return DynamicColor::fixed({ 0xF0, 0x8C, 0x00 });
}

void paint(QLabel& label, const DynamicColor& colour)
{
    // Inside a button a label draws with the button's text colour.
    ThemeColors::setText(&label, colour);
}

} // namespace AccountColors
