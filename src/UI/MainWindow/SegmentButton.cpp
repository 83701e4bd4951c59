/*
 * Sizes and paints a checkable button without the style's own button frame. The same border and
 * padding constants feed the size hint and the painting, so a change to them affects both.
 */
#include "UI/MainWindow/SegmentButton.h"

#include "Support/Theme.h"
#include "UI/MainWindow/SegmentAccessible.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

SegmentButton::SegmentButton(QWidget* parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(false);
    SegmentAccessible::installFactory();
}

QSize SegmentButton::sizeHint() const
{
    const QSize content = toolButtonStyle() == Qt::ToolButtonIconOnly
        ? iconSize()
        : QSize(fontMetrics().horizontalAdvance(text()), fontMetrics().height());
    // Padding and border count on both sides: an 18 by 18 icon gives 18 + 2 × 13 = 44 wide and 18
    // + 2 × 4 = 26 high.
    return content + 2 * QSize(horizontalPadding + border, verticalPadding + border);
}

QSize SegmentButton::minimumSizeHint() const
{
    return sizeHint();
}

void SegmentButton::paintEvent(QPaintEvent*)
{
    const QPalette colors = palette();
    const bool selected = isChecked();
    QPainter painter(this);
    // The border is what remains of this fill once the inner rectangle is painted over it. When
    // checked, both fills use the highlight colour and no edge shows.
    painter.fillRect(rect(), selected ? colors.color(QPalette::Highlight) : Theme::gray(6).resolve(colors));
    const QRect inside = rect().adjusted(border, border, -border, -border);
    painter.fillRect(inside, selected ? colors.color(QPalette::Highlight) : Theme::gray(3).resolve(colors));
    if (toolButtonStyle() == Qt::ToolButtonIconOnly) {
        icon().paint(&painter, inside, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled,
            selected ? QIcon::On : QIcon::Off);
    } else {
        painter.setPen(selected ? colors.color(QPalette::HighlightedText) : Theme::gray(12).resolve(colors));
        painter.drawText(inside, Qt::AlignCenter, text());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = inside.adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
