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
    QIconEngine* clone() const override;
    QString key() const override;

private:
    QByteArray m_light;
    std::optional<QByteArray> m_dark;
};
