/*
 * Makes parentless push buttons, which the caller must own or put in a layout.
 */
#include "UI/Accounts/SheetButton.h"

#include <QPushButton>

namespace SheetButton {

QPushButton* make(const QString& title)
{
    auto* button = new QPushButton(title);
    // Set explicitly, since a push button inside a QDialog is otherwise auto-default.
    button->setAutoDefault(false);
    button->setMinimumWidth(80);
    return button;
}

} // namespace SheetButton
