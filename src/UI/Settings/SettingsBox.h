#pragma once

#include "Support/DynamicColor.h"

#include <QFrame>

// A borderless rounded box (radius 10) filled with a colour of the appearance: the group
// behind a settings section's rows and the General pane's account card.
class SettingsBox : public QFrame {
public:
    explicit SettingsBox(DynamicColor fill, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    DynamicColor m_fill;
};
