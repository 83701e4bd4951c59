#pragma once

#include "Support/DynamicColor.h"

#include "Support/TemplateImage.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

// The view of favicons and other small icons, scaled to fit. With the circular crop (the
// default) a favicon sits on a white disc with a faint ring; a tinted symbol gets neither,
// and a square crop draws the picture as it is.
class FeedIconView : public QWidget {
    Q_OBJECT
public:
    explicit FeedIconView(QWidget* parent = nullptr);

    // A favicon or any other full-colour picture; a null image clears the view.
    void setImage(const QImage& image);
    // A symbol drawn in the view's tint.
    void setTemplateImage(const TemplateImage& image);
    bool hasImage() const { return !m_image.isNull() || m_template.has_value(); }

    bool usesCircularCrop() const { return m_circular; }
    void setUsesCircularCrop(bool circular);
    // The colour of symbols; the palette's text colour until set.
    void setTintColor(const DynamicColor& color);

    // The chrome for the current size and picture: a circle follows the shorter side; only
    // full-colour pictures get the white backing and its ring, never tinted symbols.
    qreal cornerRadius() const { return m_circular ? std::min(width(), height()) / 2.0 : 0.0; }
    bool hasBacking() const { return m_circular && !m_image.isNull(); }
    qreal borderWidth() const { return hasBacking() ? ringWidth : 0.0; }

    static constexpr qreal ringWidth = 0.5;
    static QColor borderColor() { return QColor(0, 0, 0, 46); }

    // Draws an icon into `bounds` as the view does: with the circular crop clipped to a circle,
    // on the white backing with its ring when `backing`, the picture of `natural` size fitted
    // and centred by `drawPicture(target)`. For rows that paint their icons without a view.
    static void paint(QPainter& painter, const QRectF& bounds, QSizeF natural, bool circular, bool backing,
        const std::function<void(const QRectF& target)>& drawPicture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    std::optional<TemplateImage> m_template;
    std::optional<DynamicColor> m_tint;
    bool m_circular = true;
};
