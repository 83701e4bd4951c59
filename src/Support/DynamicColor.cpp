/*
 * Reduces light/dark pairs and fixed colours to one provider function, which both resolve
 * overloads call anew each time, so no result is cached.
 */
#include "Support/DynamicColor.h"

#include <QGuiApplication>
#include <QPalette>

DynamicColor::DynamicColor(QString name, Provider provider)
    : m_name(std::move(name))
    , m_provider(std::move(provider))
{
}

DynamicColor::DynamicColor(QString name, QColor light, QColor dark)
    : DynamicColor(std::move(name), [light, dark](bool isDark, const QPalette&) { return isDark ? dark : light; })
{
}

DynamicColor DynamicColor::fixed(const QColor& colour)
{
    return DynamicColor(QString(), colour, colour);
}

QColor DynamicColor::resolve(const QPalette& palette) const
{
    return m_provider(isDark(palette), palette);
}

QColor DynamicColor::resolve(bool dark) const
{
    // The provider gets the application's current palette, whose own appearance may differ from
    // `dark`.
    return m_provider(dark, QGuiApplication::palette());
}

bool DynamicColor::isDark(const QPalette& palette)
{
    // Equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}
