#pragma once

#include <functional>

class QMenu;

// The items of the menu shown when the reader finishes a selection: "Highlight selection" and,
// when `copyLink` is given, "Copy link to selection", each with its icon.
namespace SelectionMenu {
void fill(QMenu& menu, std::function<void()> highlight, std::function<void()> copyLink);
}
