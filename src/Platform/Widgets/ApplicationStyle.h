#pragma once

#include <QProxyStyle>

// The application's style: the desktop's own, except that the menu bar's overflow icon is
// loaded when it is first drawn (if ever) rather than when the menu bar is made. Loading it
// brings in the image plug-ins, which would otherwise hold up the first window. And in the dark
// appearance, check boxes, radio buttons, text fields, framed views and menus get a visible
// outline: the base style darkens the window colour for it, and the dark window is black.
class ApplicationStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Wraps the style that the application would use otherwise.
    explicit ApplicationStyle(const QString& baseStyleName);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget) const override;
};
