#pragma once

#include <QImage>
#include <QMetaType>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QRectF;

// The space one attachment takes in reader text, and what is drawn there: images, icons,
// rules and image placeholders are drawn here; players and tables are views that the hosting
// view places over the space. Shared between the text and the views that host it, which write
// the size and the loaded image.
class ReaderAttachmentCell {
public:
    QSizeF displaySize { 100, 60 };
    // When set, the width the cell takes in its line instead of the width of displaySize.
    std::optional<qreal> layoutWidth;
    qreal baselineOffset = 0;
    QImage loadedImage;
    // The host shows the image in a view of its own; the cell keeps only the background.
    bool rendersImageInView = false;
    bool isIcon = false;
    bool isMedia = false;
    bool isRule = false;
    bool isTable = false;
    // Alternative text: also the accessible name and the tooltip of the character.
    QString alt;
    // Gives the cell its size when the layout first reaches it, for a size that is costly to
    // work out (a table laid out for the column); dropped once it ran.
    std::function<void(ReaderAttachmentCell&)> sizeWhenReached;

    QSizeF cellSize() const;
    QPointF cellBaselineOffset() const { return { 0, baselineOffset }; }
    void draw(QPainter& painter, const QRectF& frame) const;
};

Q_DECLARE_METATYPE(std::shared_ptr<ReaderAttachmentCell>)
