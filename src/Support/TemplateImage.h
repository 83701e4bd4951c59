#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;
class QRectF;

// A monochrome vector drawing that whoever shows it tints with its own colour: only the
// drawing's coverage is kept, never its colours.
class TemplateImage {
public:
    TemplateImage(QByteArray svg, QSizeF size, std::optional<QString> description);

    QSizeF size() const { return m_size; }
    void setSize(QSizeF size) { m_size = size; }
    // What assistive technology says for an icon without a text label beside it.
    std::optional<QString> description() const { return m_description; }

    // Draws the drawing scaled into `target`, in `tint`.
    void paint(QPainter& painter, const QRectF& target, const QColor& tint) const;
    // The drawing at its size in `tint`, for a screen of `devicePixelRatio`.
    QImage render(const QColor& tint, qreal devicePixelRatio = 1.0) const;

private:
    QByteArray m_svg;
    QSizeF m_size;
    std::optional<QString> m_description;
};
