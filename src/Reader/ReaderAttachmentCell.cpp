/*
 * Measures and paints the space of an attachment in reader text. Media and table cells paint
 * nothing and a rule is a thin line; the others get a clipped gray background, with the image or
 * the alternative text over it.
 */
#include "Reader/ReaderAttachmentCell.h"

#include "Support/Theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>

QSizeF ReaderAttachmentCell::cellSize() const
{
    // A layoutWidth of 600 with a displaySize of 100 by 60 gives 600 by 60.
    return { layoutWidth.value_or(displaySize.width()), displaySize.height() };
}

void ReaderAttachmentCell::draw(QPainter& painter, const QRectF& frame) const
{
    if (isMedia || isTable)
        return;
    const QPalette palette = QGuiApplication::palette();
    if (isRule) {
        painter.fillRect(QRectF(frame.left(), frame.center().y(), frame.width(), 1), Theme::gray(4).resolve(palette));
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    if (isIcon)
        clip.addEllipse(frame);
    else
        clip.addRoundedRect(frame, 7, 7);
    painter.setClipPath(clip);
    painter.fillRect(frame, Theme::gray(3).resolve(palette));
    if (!loadedImage.isNull() && !rendersImageInView) {
        // Cover the frame, cut by the clip.
        const QSizeF imageSize = loadedImage.deviceIndependentSize();
        // The larger ratio fills both directions: a 200 by 100 image in a 100 by 100 frame gets
        // scale 1 and loses 50 units on the left and on the right.
        const qreal scale = std::max(frame.width() / imageSize.width(), frame.height() / imageSize.height());
        QRectF target(QPointF(), imageSize * scale);
        target.moveCenter(frame.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, loadedImage);
    } else if (loadedImage.isNull() && !isIcon) {
        // An icon without an image does not get here and stays a plain ellipse.
        painter.setFont(Theme::ui(Theme::controlFontSize));
        painter.setPen(Theme::gray(11).resolve(palette));
        painter.drawText(frame.adjusted(12, 12, -12, -12), Qt::TextWordWrap,
            alt.isEmpty() ? QStringLiteral("Image") : alt);
    }
    painter.restore();
}
