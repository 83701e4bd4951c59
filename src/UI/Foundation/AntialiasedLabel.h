#pragma once

#include <QLabel>

// The label for nearly all text of the interface: plain text (never markup from outside),
// drawn antialiased without subpixel smoothing, whatever font it is given.
class AntialiasedLabel : public QLabel {
    Q_OBJECT
public:
    // A one-line label.
    explicit AntialiasedLabel(const QString& text = QString(), QWidget* parent = nullptr);
    // A label that wraps its text at word boundaries.
    static AntialiasedLabel* wrapping(const QString& text, QWidget* parent = nullptr);
    // `font` drawn the way these labels draw it, for text painted without a label.
    static QFont smoothed(QFont font);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applySmoothing();
};
