#pragma once

#include <QColor>
#include <QString>
#include <functional>

class QPalette;

// A named colour with a light and a dark value, resolved against an appearance every time it
// is drawn, so that a change of appearance recolours what is on screen at the next repaint.
class DynamicColor {
public:
    // `provider(dark, palette)` gives the colour for an appearance; `palette` is the one the
    // colour is drawn with (for colours that follow the system accent).
    using Provider = std::function<QColor(bool dark, const QPalette& palette)>;

    DynamicColor(QString name, Provider provider);
    DynamicColor(QString name, QColor light, QColor dark);
    // A colour that is the same in both appearances, such as a signal red.
    static DynamicColor fixed(const QColor& colour);

    // The name; empty for a fixed colour.
    QString name() const { return m_name; }
    // The colour for a widget drawn with `palette`.
    QColor resolve(const QPalette& palette) const;
    // The colour for the application's palette in the given appearance.
    QColor resolve(bool dark) const;

    // An appearance is dark when its window is darker than its text.
    static bool isDark(const QPalette& palette);

private:
    QString m_name;
    Provider m_provider;
};
