#pragma once

#include "Support/DynamicColor.h"

#include <QPalette>
#include <initializer_list>

class QWidget;

// The one way a widget takes a theme colour into its palette: the colour is resolved for the
// appearance the widget is shown in, now and again whenever its palette changes (a live switch
// between light and dark, a new parent), so no widget keeps the colour of the appearance it
// was built in. A later call for a role replaces that role's earlier colour.
namespace ThemeColors {
void set(QWidget* widget, QPalette::ColorRole role, const DynamicColor& colour);
void set(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const DynamicColor& colour);
// Sets the roles a text is drawn with: a label's, an editor's and, inside a button, the button's.
void setText(QWidget* widget, const DynamicColor& colour);
} // namespace ThemeColors
