/*
 * Draws a pill-shaped button entirely by hand: background, focus ring, then an icon and label
 * centred as one group. The size hint and the painting measure the label with the same font, so
 * they must change together.
 */
#include "UI/Articles/NewPostsButton.h"

#include "Support/AppIcon.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr int newPostsIconSize = 16;
constexpr int newPostsIconGap = 6;
const QColor newPostsForeground(0xee, 0xee, 0xee);
} // namespace

NewPostsButton::NewPostsButton(QWidget* parent)
    : QPushButton(tr("Refresh for new posts"), parent)
{
    setFont(AntialiasedLabel::smoothed(Theme::ui(Theme::controlFontSize)));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text());
    setToolTip(tr("Load new posts and scroll to the top"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 38));
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);
    // Hidden explicitly, so that showing the parent does not bring the button up with it.
    hide();
}

QColor NewPostsButton::fill(bool pressed)
{
    return pressed ? QColor(0x30, 0xa4, 0x6c) : QColor(0x33, 0xb0, 0x74);
}

QSize NewPostsButton::sizeHint() const
{
    // The extra 64 covers the icon and its gap, 22 together, and leaves 21 of padding on either
    // side of the content.
    return QSize(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + extraWidth, height);
}

void NewPostsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // Half the height makes the ends full semicircles: 18 at a height of 36.
    const double radius = bounds.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill(isDown()));
    painter.drawRoundedRect(bounds, radius, radius);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so an inset of 1 keeps the whole ring inside
        // the button; the radius shrinks by the same 1 to stay parallel to the edge.
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }

    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    const double contentWidth = newPostsIconSize + newPostsIconGap + textWidth;
    const double left = (bounds.width() - contentWidth) / 2;
    const QRectF icon(left, (bounds.height() - newPostsIconSize) / 2, newPostsIconSize, newPostsIconSize);
    AppIcons::image(AppIcon::arrowUp, std::nullopt, newPostsIconSize).paint(painter, icon, newPostsForeground);
    painter.setPen(newPostsForeground);
    painter.setFont(font());
    // The spare unit of width keeps rounding from cutting off the last letter.
    painter.drawText(QRectF(icon.right() + newPostsIconGap, 0, textWidth + 1, bounds.height()),
        Qt::AlignLeft | Qt::AlignVCenter, text());
}
