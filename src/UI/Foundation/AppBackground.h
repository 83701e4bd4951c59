#pragma once

class QWidget;

// Gives `view` the application's background as its base colour, in every appearance.
void applyAppBackground(QWidget& view);
