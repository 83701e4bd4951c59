#pragma once

#include <QString>

class QAbstractScrollArea;
class QPushButton;
class QWidget;

// Layout pieces shared by the import views.
namespace ImportSheetLayout {
// A scroll area showing `view`: as tall as `view` while that fits under `maxHeight`,
// `maxHeight` tall (scrolling) otherwise.
QAbstractScrollArea* scrolling(QWidget* view, int maxHeight);
// A rounded, faintly tinted box holding `view`, inset by `padding` at the sides and by
// `vertical` (or `padding` when negative) at the top and bottom.
QWidget* roundedBox(QWidget* view, int padding, int vertical = -1);
// A flat button drawn as an underlined link titled `title`.
void makeLink(QPushButton* button, const QString& title);
} // namespace ImportSheetLayout
