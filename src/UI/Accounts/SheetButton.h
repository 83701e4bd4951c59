#pragma once

class QPushButton;
class QString;

// The bottom-row buttons of the account and newsletter sheets: at least 80 wide, and never
// the default button unless the sheet makes them so.
namespace SheetButton {
QPushButton* make(const QString& title);
} // namespace SheetButton
