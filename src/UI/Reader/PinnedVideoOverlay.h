#pragma once

#include "UI/Reader/PinnedVideoCorner.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class VideoActionButton;

// The transparent layer over the window's content that holds the pinned video's panel: docked
// to a corner of the pane on show, moved by its title bar, resized by its corner grip, with a
// button back to the video's post and one that closes it. Outside the panel every click goes
// through to the content beneath.
class PinnedVideoOverlay : public QWidget {
    Q_OBJECT
public:
    explicit PinnedVideoOverlay(QWidget* parent = nullptr);

    // The view whose visible area the panel may take.
    std::function<QWidget*()> pane;
    std::function<void()> onRestore;
    std::function<void()> onClose;

    qreal preferredWidth = 400;
    PinnedVideoCorner corner = PinnedVideoCorner::bottomRight;

    // Shows `player` (none empties the panel) under a title line; the player is not owned.
    void setPlayer(QWidget* player, const QString& title);
    // Ends a move or resize under way and docks the panel.
    void finishDrag();

    // Where the panel may stand, in this view's coordinates; none without a pane.
    std::optional<QRectF> usableArea() const;
    QRect panelGeometry() const;
    QRect gripGeometry() const;

    // The largest width a panel may have in `area`, and the panel's frames there.
    static qreal maximumWidth(const QRectF& area);
    static qreal panelHeight(qreal width) { return width * 9 / 16 + 36; }
    QRectF dockedFrame(const QRectF& area) const;
    static QRectF constrainedFrame(const QRectF& frame, const QRectF& area);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Interaction {
        QPointF start;
        QRectF frame;
        bool resizing = false;
    };

    void relayout();
    void resizeTo(qreal width);
    QRectF titleStrip() const;
    void applyColors();

    QFrame* m_panel;
    QWidget* m_grip;
    QLabel* m_title;
    VideoActionButton* m_restoreButton;
    VideoActionButton* m_closeButton;
    QPointer<QWidget> m_player;
    std::optional<QRectF> m_dragFrame;
    std::optional<Interaction> m_interaction;
};
