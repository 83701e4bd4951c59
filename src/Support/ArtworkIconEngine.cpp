/*
 * Renders SVG data afresh for each paint, choosing the light or dark drawing from the application
 * palette. Requests for a pixmap pass through the same paint routine, so the choice is made in one
 * place.
 */
#include "Support/ArtworkIconEngine.h"

#include "Support/DynamicColor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPalette>
#include <QSvgRenderer>

ArtworkIconEngine::ArtworkIconEngine(QByteArray lightSVG, std::optional<QByteArray> darkSVG)
    : m_light(std::move(lightSVG))
    , m_dark(std::move(darkSVG))
{
}

void ArtworkIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State)
{
    // Without a dark drawing, or before the application object exists, the light one is used.
    const bool dark = m_dark && qGuiApp && DynamicColor::isDark(QGuiApplication::palette());
    QSvgRenderer renderer(dark ? *m_dark : m_light);
    renderer.render(painter, rect);
}

QPixmap ArtworkIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap ArtworkIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    {
        // The painter works at a ratio of 1, where the rectangle covers every device pixel. Were a
        // ratio of 2 set beforehand, the drawing would come out twice as large and be cropped to
        // its top left quarter.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(&painter, QRect(QPoint(), size), mode, state);
    }
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

QIconEngine* ArtworkIconEngine::clone() const
{
    return new ArtworkIconEngine(m_light, m_dark);
}

QString ArtworkIconEngine::key() const
{
    return QStringLiteral("ArtworkIconEngine");
}
