#pragma once

#include <QString>

// Text from the service, feeds or people shown as it is where Qt would read more into it.
namespace PlainText {
// A tooltip: tooltips take markup whenever the text looks like it.
QString toolTip(const QString& text);
// The title of a menu item or button: "&" marks no keyboard accelerator.
QString accelerated(const QString& text);
} // namespace PlainText
