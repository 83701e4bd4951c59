/*
 * Paints a button entirely by hand from its state: an outer rounded rectangle, a smaller one over
 * it, an optional focus outline, then icon and title centred as one group.
 */
#include "UI/Collections/CollectionEmptyButton.h"

#include "Support/DynamicColor.h"
#include "Support/Theme.h"

#include <QPainter>
#include <QPainterPath>

CollectionEmptyButton::CollectionEmptyButton(const QString& title, const QIcon& icon, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setIcon(icon);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Theme::ui(14, QFont::Medium));
}

void CollectionEmptyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    const bool dark = DynamicColor::isDark(colors);
    const QRectF bounds(rect());
    QPainterPath ring;
    ring.addRoundedRect(bounds, 9, 9);
    // Filled whole; the face drawn next, one point smaller on each side, leaves only a thin ring
    // of it showing.
    painter.fillPath(ring, dark ? QColor(0x31, 0x31, 0x31) : QColor(0, 0, 0, 31));
    QPainterPath face;
    face.addRoundedRect(bounds.adjusted(1, 1, -1, -1), 8, 8);
    painter.fillPath(face, Theme::gray(isEnabled() && !isDown() ? 1 : 3).resolve(colors));
    if (hasFocus()) {
        painter.setPen(QPen(colors.highlight().color(), 2));
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 8, 8);
    }

    const QColor ink = Theme::gray(isEnabled() ? 12 : 9).resolve(colors);
    const QFontMetricsF metrics(font());
    const qreal titleWidth = metrics.horizontalAdvance(text());
    // Without an icon both side and gap are 0, so the title alone is centred. With one, a width of
    // 154 and a title of 80 start the icon at (154 - 80 - 15.75 - 7) / 2 = 25.625.
    const qreal side = icon().isNull() ? 0 : 15.75;
    const qreal gap = icon().isNull() ? 0 : 7;
    const qreal x = (bounds.width() - titleWidth - side - gap) / 2;
    if (!icon().isNull())
        icon().paint(&painter, QRectF(x, (bounds.height() - side) / 2, side, side).toRect());
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(QRectF(x + side + gap, 0, titleWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
        text());
}
