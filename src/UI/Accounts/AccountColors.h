#pragma once

#include "Support/DynamicColor.h"

class QLabel;

// The signal colours of the accounts and newsletters views, the same in both appearances; their
// secondary texts take Theme::secondaryLabel() and Theme::tertiaryLabel().
namespace AccountColors {
DynamicColor red();
DynamicColor green();
DynamicColor orange();
// Gives `label` the text colour `colour`, kept through changes of appearance.
void paint(QLabel& label, const DynamicColor& colour);
} // namespace AccountColors
