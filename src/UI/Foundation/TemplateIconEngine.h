#pragma once

#include "Support/AppIcon.h"
#include "Support/DynamicColor.h"

#include <QIcon>
#include <QIconEngine>

// Draws one of the interface's icons in a colour of the theme, resolved against the
// application's palette at every drawing, so that the icon follows the appearance. Disabled
// icons are drawn at reduced opacity.
class TemplateIconEngine final : public QIconEngine {
public:
    TemplateIconEngine(AppIcon icon, DynamicColor tint);

    // An icon whose engine is a new TemplateIconEngine.
    static QIcon icon(AppIcon icon, const DynamicColor& tint);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    AppIcon m_icon;
    DynamicColor m_tint;
};
