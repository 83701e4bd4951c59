#pragma once

class QWidget;

// Gives `view` the application's background as its base colour for the appearance of its own
// palette; call again when the palette changes between light and dark.
void applyAppBackground(QWidget& view);
