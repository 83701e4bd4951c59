#pragma once

class QWidget;

// Web views draw through the GPU, into the surface of the window that holds them. A window
// shown with a plain surface is destroyed and made again when its first web view appears: it
// gets a new window id and goes black for a moment, or stays unmapped without a window manager.
namespace WebViewSurface {
// Gives `window`, before it is first shown, the surface its web views will need. Costs a
// hidden widget and no web engine.
void prepare(QWidget& window);
} // namespace WebViewSurface
