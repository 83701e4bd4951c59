#include "Support/ArtworkIconEngine.h"

#include "Support/DynamicColor.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSvgRenderer>

ArtworkIconEngine::ArtworkIconEngine(QByteArray lightSVG, std::optional<QByteArray> darkSVG)
    : m_light(std::move(lightSVG))
    , m_dark(std::move(darkSVG))
{
}

void ArtworkIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    const bool dark = m_dark && qGuiApp && DynamicColor::isDark(QGuiApplication::palette());
    QSvgRenderer renderer(dark ? *m_dark : m_light);
    renderer.render(painter, rect);
}

QIconEngine* ArtworkIconEngine::clone() const
{
    return new ArtworkIconEngine(m_light, m_dark);
}

QString ArtworkIconEngine::key() const
{
    return QStringLiteral("ArtworkIconEngine");
}
