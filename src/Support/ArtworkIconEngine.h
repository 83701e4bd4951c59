#pragma once

#include <QByteArray>
#include <QIconEngine>
#include <optional>

// Draws SVG artwork, switching to a dark variant while the application's appearance is dark.
// Nothing is cached, so every drawing follows the appearance of that moment.
class ArtworkIconEngine final : public QIconEngine {
public:
    explicit ArtworkIconEngine(QByteArray lightSVG, std::optional<QByteArray> darkSVG = std::nullopt);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    // The artwork on a transparent pixmap: the tiles' rounded corners stay see-through.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    // `size` in device pixels, drawn for a screen of `scale` device pixels per pixel.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    QByteArray m_light;
    std::optional<QByteArray> m_dark;
};
