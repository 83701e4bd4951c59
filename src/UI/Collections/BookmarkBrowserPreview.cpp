#include "UI/Collections/BookmarkBrowserPreview.h"

#include "Support/Theme.h"

#include <QPainter>
#include <QPainterPath>

BookmarkBrowserPreview::BookmarkBrowserPreview(QWidget* parent)
    : AnimatedCollectionIllustration(parent)
    , m_pointerX({ 300, 300, 404, 404 }, { 0, 0.6, 2.0, 8 })
    , m_pointerY({ 220, 220, 48, 48 }, { 0, 0.6, 2.0, 8 })
    , m_press({ 0, 0, 1, 0, 0 }, { 0, 2.2, 2.35, 2.6, 8 }, true)
    , m_toast({ 0, 0, 1, 1 }, { 0, 2.6, 3.1, 8 })
{
}

void BookmarkBrowserPreview::paintScene(QPainter& painter, double seconds)
{
    const QPalette& colors = palette();
    const QColor frame = Theme::gray(6).resolve(colors);
    // The window and its toolbar.
    fill(painter, QRectF(20, 16, 420, 276), frame, 14);
    fill(painter, QRectF(21, 17, 418, 274), Theme::gray(1).resolve(colors), 13);
    fill(painter, QRectF(21, 17, 418, 44), Theme::gray(3).resolve(colors), 13);
    for (int dot = 0; dot < 3; ++dot)
        fill(painter, QRectF(36 + dot * 14, 34, 9, 9), Theme::gray(7).resolve(colors), 4.5);
    fill(painter, QRectF(92, 29, 270, 20), Theme::gray(1).resolve(colors), 10);
    icon(painter, AppIcon::lock, QRectF(102, 33, 12, 12), Theme::gray(9).resolve(colors));
    fill(painter, QRectF(120, 36, 110, 6), Theme::gray(6).resolve(colors), 3);
    // The extension's button, pressed for a moment by the pointer.
    const QRectF button(392, 27, 24, 24);
    fill(painter, button, Theme::gray(m_press.valueAt(seconds) > 0.5 ? 6 : 4).resolve(colors), 6);
    icon(painter, AppIcon::quenlark, button.adjusted(4, 4, -4, -4), Theme::gray(12).resolve(colors));
    // The page.
    fill(painter, QRectF(60, 86, 220, 16), Theme::gray(7).resolve(colors), 4);
    for (int line = 0; line < 7; ++line)
        fill(painter, QRectF(60, 122 + line * 20, line == 6 ? 180 : 330, 8), Theme::gray(4).resolve(colors), 4);

    // The toast, sliding down from the toolbar as it fades in.
    const double toast = m_toast.valueAt(seconds);
    if (toast > 0) {
        painter.save();
        painter.setOpacity(toast);
        const QRectF box(238, 60 + 8 * toast, 190, 44);
        fill(painter, box.adjusted(-1, -1, 1, 1), frame, 11);
        fill(painter, box, Theme::gray(1).resolve(colors), 10);
        fill(painter, QRectF(box.left() + 12, box.top() + 12, 20, 20), QColor(0x30, 0xa4, 0x6c), 10);
        icon(painter, AppIcon::check, QRectF(box.left() + 16, box.top() + 16, 12, 12), Qt::white);
        text(painter, tr("Saved to bookmarks"), QPointF(box.left() + 42, box.top() + 13), Theme::ui(13, QFont::Medium),
            Theme::gray(12).resolve(colors));
        painter.restore();
    }

    // The pointer.
    const QPointF tip(m_pointerX.valueAt(seconds), m_pointerY.valueAt(seconds));
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip + QPointF(0, 17));
    arrow.lineTo(tip + QPointF(4.5, 13));
    arrow.lineTo(tip + QPointF(8, 20));
    arrow.lineTo(tip + QPointF(10.5, 19));
    arrow.lineTo(tip + QPointF(7, 12));
    arrow.lineTo(tip + QPointF(12.5, 12));
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::white, 1.2));
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);
}
