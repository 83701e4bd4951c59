#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

// The transparent layer over the live page that will carry the margin annotations of Web
// mode; for now it lets every pointer event through to the page.
class HighlightAnnotationOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit HighlightAnnotationOverlayView(QWidget* parent = nullptr);

    std::function<void(std::optional<QPointF>)> onPointerMoved;
    // The pointer over the overlay, nothing when it is elsewhere.
    std::optional<QPointF> pointerLocation() const;
};
