/*
 * Puts the theme's background colour in the view's Base palette role.
 */
#include "UI/Foundation/AppBackground.h"

#include "Support/Theme.h"
#include "UI/Foundation/ThemeColors.h"

#include <QWidget>

void applyAppBackground(QWidget& view)
{
    ThemeColors::set(&view, QPalette::Base, Theme::appBackground());
}
