/*
 * Painting, pixmaps and measuring all go through icon(), which asks the style on the first call
 * and keeps the answer.
 */
#include "Platform/Widgets/DeferredStandardIcon.h"

DeferredStandardIcon::DeferredStandardIcon(const QStyle& style, QStyle::StandardPixmap which)
    : m_style(style)
    , m_which(which)
{
}

const QIcon& DeferredStandardIcon::icon()
{
    // A flag rather than a test for a null icon, so a style that has none is asked just once.
    if (!m_loaded) {
        m_icon = m_style.standardIcon(m_which);
        m_loaded = true;
    }
    return m_icon;
}

void DeferredStandardIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredStandardIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return icon().pixmap(size, mode, state);
}

QSize DeferredStandardIcon::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return icon().actualSize(size, mode, state);
}

QIconEngine* DeferredStandardIcon::clone() const
{
    // The copy starts unloaded, even if this icon is loaded, and asks the style itself on first
    // use.
    return new DeferredStandardIcon(m_style, m_which);
}
