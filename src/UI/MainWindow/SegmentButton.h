#pragma once

#include <QToolButton>

// One segment of a segmented control: a title or an icon inside a one-pixel border, filled with
// the accent colour while checked. Drawn here from the palette it inherits, so it follows a
// switch between light and dark as the window does (a style sheet would fix the palette it
// finds when first shown).
class SegmentButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int border = 1;
    static constexpr int verticalPadding = 3;
    static constexpr int horizontalPadding = 12;

    explicit SegmentButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
