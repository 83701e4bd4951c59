#include "UI/Sidebar/SidebarTitleLabel.h"

#include <QApplication>
#include <QPainter>

SidebarTitleLabel::SidebarTitleLabel(QWidget* parent)
    : AntialiasedLabel(QString(), parent)
    , m_requestedFont(font())
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void SidebarTitleLabel::applyFont(const QFont& font)
{
    // Reused rows ask for the same font again and again; a font change relayouts the label.
    if (font == m_requestedFont)
        return;
    m_requestedFont = font;
    setFont(weighted(font));
}

QFont SidebarTitleLabel::weighted(const QFont& font) const
{
    if (!m_minimumWeight || *m_minimumWeight <= font.weight())
        return font;
    QFont system = QApplication::font();
    if (font.pixelSize() > 0)
        system.setPixelSize(font.pixelSize());
    else
        system.setPointSizeF(font.pointSizeF());
    system.setWeight(*m_minimumWeight);
    return system;
}

void SidebarTitleLabel::setMinimumWeight(std::optional<QFont::Weight> weight)
{
    if (weight == m_minimumWeight)
        return;
    m_minimumWeight = weight;
    setFont(weighted(m_requestedFont));
}

QSize SidebarTitleLabel::minimumSizeHint() const
{
    // Cut at the tail instead of asking for room.
    return QSize(0, AntialiasedLabel::minimumSizeHint().height());
}

void SidebarTitleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}
