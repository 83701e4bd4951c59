/*
 * Copies a widget's pixels out of its window's backing store row by row, and falls back to
 * QWidget::grab() when the store can't be read as a plain raster image covering the area.
 */
#include "UI/MainWindow/ShownPicture.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <cstring>

void takeShownPicture(QWidget* widget, QRect area, QImage& picture)
{
    if (area.isNull())
        area = widget->rect();
    QWidget* top = widget->window();
    // Paints already asked for reach the backing store first, as they would the screen.
    QCoreApplication::sendPostedEvents(top, QEvent::UpdateRequest);
    QBackingStore* store = top->backingStore();
    const QWindow* handle = top->windowHandle();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    const auto* image = device && device->devType() == QInternal::Image ? static_cast<const QImage*>(device) : nullptr;
    const qreal ratio = image ? image->devicePixelRatio() : 1.0;
    // Logical coordinates become device pixels, rounded outwards: at ratio 1.5, x 3 and width 5
    // span 4.5 to 12, so pixels 4 to 11 are copied.
    const QRect pixels
        = QRectF(QPointF(widget->mapTo(top, area.topLeft())) * ratio, QSizeF(area.size()) * ratio).toAlignedRect();
    // Depths below a byte are refused because the copy addresses whole bytes.
    if (!image || !handle || handle->surfaceType() != QSurface::RasterSurface || image->depth() % 8 != 0
        || !image->rect().contains(pixels)) {
        picture = widget->grab(area).toImage();
        return;
    }
    if (picture.size() != pixels.size() || picture.format() != image->format())
        picture = QImage(pixels.size(), image->format());
    picture.setDevicePixelRatio(ratio);
    const int pixelBytes = image->depth() / 8;
    const auto rowBytes = size_t(pixels.width() * pixelBytes);
    // Rows go one at a time, since the two images can have different strides.
    for (int row = 0; row < pixels.height(); ++row)
        std::memcpy(picture.scanLine(row), image->constScanLine(pixels.top() + row) + pixels.left() * pixelBytes, rowBytes);
}
