#pragma once

#include <QString>

class QWidget;

// Text from the service, feeds or people shown as it is where Qt would read more into it.
namespace PlainText {
// A tooltip: tooltips take markup whenever the text looks like it.
QString toolTip(const QString& text);
// Gives `widget` the tooltip `text`, and the same text without the tooltip's markup as the
// description assistive technology reads (which would otherwise be the tooltip, markup and all).
void setToolTip(QWidget& widget, const QString& text);
// The title of a menu item or button: "&" marks no keyboard accelerator.
QString accelerated(const QString& text);
} // namespace PlainText
