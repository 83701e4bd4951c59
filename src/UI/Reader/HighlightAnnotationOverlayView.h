#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

// The transparent layer over the web page that holds the Web-mode margin tabs and notes. It
// sees every pointer movement over its area, also while the page below handles it, and takes
// clicks only on its controls: everywhere else clicks, drags, scrolls and selection reach the
// page.
class HighlightAnnotationOverlayView : public QWidget {
    Q_OBJECT
public:
    explicit HighlightAnnotationOverlayView(QWidget* parent = nullptr);
    ~HighlightAnnotationOverlayView() override;

    // The pointer in overlay coordinates on each movement over the overlay; none when it left.
    std::function<void(std::optional<QPointF>)> onPointerMoved;

    // The pointer now, when the window is active and the pointer is over the overlay.
    std::optional<QPointF> pointerLocation() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    void pointerAt(QPointF global);
    void pointerGone();
    void updateHitArea();

    bool m_inside = false;
    std::optional<QPointF> m_lastReported;
};
