#pragma once

#include <QObject>
#include <QPointer>

class QGraphicsOpacityEffect;
class QLabel;
class QMainWindow;
class QVariantAnimation;

// Hides the jump when the window's toolbar is replaced: a picture of the toolbar band right of
// a leading edge is laid over it just before, and fades out once the new toolbar is in place.
// The picture lets clicks through to the new items.
class ToolbarTransition : public QObject {
    Q_OBJECT
public:
    static constexpr int fadeMs = 180;

    explicit ToolbarTransition(QObject* parent = nullptr);
    ~ToolbarTransition() override;

    // Pictures the toolbar band of `window` from `leadingEdge` (window x) to the right edge.
    // Nothing but a cancel when the window is hidden, has no toolbar or the band is empty. A
    // picture still fading is frozen and shows in the new one.
    void capture(QMainWindow* window, int leadingEdge);
    // Fades a captured picture out and removes it.
    void animate();
    // Removes any picture at once.
    void cancel();

    QLabel* snapshot() const { return m_snapshot; }

private:
    QPointer<QLabel> m_snapshot;
    QPointer<QVariantAnimation> m_fade;
};
