/*
 * Keeps the font last requested beside the one derived from it, so that a new minimum weight
 * starts from the request again and can also make the title lighter.
 */
#include "UI/Sidebar/SidebarTitleLabel.h"

#include "UI/Foundation/AntialiasedLabel.h"

#include <QApplication>

SidebarTitleLabel::SidebarTitleLabel()
    : m_font(AntialiasedLabel::smoothed(m_requestedFont))
{
}

void SidebarTitleLabel::applyFont(const QFont& font)
{
    m_requestedFont = font;
    m_font = AntialiasedLabel::smoothed(weighted(font));
}

QFont SidebarTitleLabel::weighted(const QFont& font) const
{
    if (!m_minimumWeight || *m_minimumWeight <= font.weight())
        return font;
    QFont system = QApplication::font();
    // A font sized in points reports a pixel size of -1, so the size is copied in the unit it was
    // set in.
    if (font.pixelSize() > 0)
        system.setPixelSize(font.pixelSize());
    else
        system.setPointSizeF(font.pointSizeF());
    system.setWeight(*m_minimumWeight);
    return system;
}

void SidebarTitleLabel::setMinimumWeight(std::optional<QFont::Weight> weight)
{
    m_minimumWeight = weight;
    applyFont(m_requestedFont);
}
