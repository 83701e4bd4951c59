/*
 * Paints a three-dot icon on a fixed square whose background follows the button's state. Hover is
 * tracked in the enter and leave events, selection is set from outside, and each change asks for a
 * repaint, where paintEvent() combines them with the pressed state.
 */
#include "UI/Collections/HighlightDetailsButton.h"

#include "Support/AppIcon.h"
#include "Support/Theme.h"

#include <QPainter>
#include <optional>

namespace {
constexpr qreal iconSide = 18;
constexpr qreal cornerRadius = 6;
}

HighlightDetailsButton::HighlightDetailsButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(AppIcons::image(AppIcon::dotsHorizontal, tr("Highlight details"), iconSide))
{
    setFixedSize(side, side);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void HighlightDetailsButton::setHighlightSelected(bool selected)
{
    m_highlightSelected = selected;
    update();
}

void HighlightDetailsButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void HighlightDetailsButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void HighlightDetailsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const QRectF bounds = rect();
    // Stays empty at rest, so no background is painted. Pressed is tested before hovered, because
    // the pointer is usually over a button being pressed.
    std::optional<DynamicColor> fill;
    if (isDown())
        fill = m_highlightSelected ? Theme::readerHighlight() : Theme::gray(4);
    else if (m_hovered)
        fill = m_highlightSelected ? Theme::highlightControlHover() : Theme::gray(3);
    if (fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill->resolve(colors));
        painter.drawRoundedRect(bounds, cornerRadius, cornerRadius);
    }
    // Centred in the 32-unit square, the 18-unit icon runs from 7 to 25.
    const QRectF icon(bounds.center() - QPointF(iconSide / 2, iconSide / 2), QSizeF(iconSide, iconSide));
    m_icon.paint(painter, icon, Theme::gray(11).resolve(colors));
    if (hasFocus()) {
        // The focus ring follows the button's rounded shape.
        painter.setPen(QPen(colors.color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so an inset of 1 keeps the whole stroke
        // inside the button.
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    }
}
