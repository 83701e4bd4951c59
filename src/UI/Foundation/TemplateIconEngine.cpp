/*
 * Painting fetches the icon's image for the height of the target rectangle and fills it with the
 * resolved tint; the pixmap path runs the same painting on a transparent canvas.
 */
#include "UI/Foundation/TemplateIconEngine.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

TemplateIconEngine::TemplateIconEngine(AppIcon icon, DynamicColor tint)
    : m_icon(icon)
    , m_tint(std::move(tint))
{
}

QIcon TemplateIconEngine::icon(AppIcon icon, const DynamicColor& tint)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new TemplateIconEngine(icon, tint));
}

void TemplateIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State)
{
    const TemplateImage image = AppIcons::image(m_icon, std::nullopt, rect.height());
    QColor color = m_tint.resolve(QGuiApplication::palette());
    // The tint's own alpha is scaled, not replaced: 0.5 becomes 0.2.
    if (mode == QIcon::Disabled)
        color.setAlphaF(color.alphaF() * 0.4f);
    image.paint(*painter, rect, color);
}

QPixmap TemplateIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
}

QIconEngine* TemplateIconEngine::clone() const
{
    return new TemplateIconEngine(m_icon, m_tint);
}

QString TemplateIconEngine::key() const
{
    return QStringLiteral("TemplateIconEngine");
}
