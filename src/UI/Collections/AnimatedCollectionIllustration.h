#pragma once

#include "Support/AppIcon.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPainter;
class QWindow;

// The drawn illustration of an empty collection: a scene designed on a canvas 460 units wide
// and 308 high, scaled to the view's width, that acts its feature out once in an eight-second
// demo each time it is shown, and only while it is seen in the active application. With Reduce
// Motion on it shows the finished picture, its last pieces fading in briefly; while unseen, the
// finished picture.
// Subclasses paint the scene for a moment of the demo.
class AnimatedCollectionIllustration : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal designWidth = 460;
    static constexpr qreal designHeight = 308;
    static constexpr double cycleSeconds = 8;
    // How long the last pieces take to fade in when motion is reduced.
    static constexpr double reducedFadeSeconds = 0.18;

    explicit AnimatedCollectionIllustration(QWidget* parent = nullptr);

    // The moment of the demo the view shows: 0 to 8 seconds while it plays, 8 once it ended,
    // was never shown or motion is reduced.
    double demoTime() const;
    // The opacity of the pieces that fade in instead of the demo when motion is reduced: 0 to 1
    // during that fade, else 1.
    double reducedFade() const;
    bool isPlaying() const { return m_playing; }

    // Seconds of a steady clock; the monotonic clock unless a test sets its own.
    std::function<double()> clock;
    // Whether motion is reduced; the system setting unless a test sets its own.
    std::function<bool()> reduceMotion;
    // Whether the application is the active one; the platform's answer unless a test sets its own.
    std::function<bool()> applicationIsActive;

    // Whether the view is really seen now: in an exposed window of the active application,
    // with some of it inside the visible area.
    bool isSeen() const;

protected:
    // Paints the scene at `seconds` of the demo, in design units.
    virtual void paintScene(QPainter& painter, double seconds) = 0;

    // Drawing primitives in design units.
    void fill(QPainter& painter, const QRectF& rect, const QColor& color, qreal radius) const;
    void text(QPainter& painter, const QString& string, QPointF topLeft, const QFont& font, const QColor& color) const;
    void icon(QPainter& painter, AppIcon icon, const QRectF& rect, const QColor& color) const;

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Looks again, on the next turn, whether the view is seen; many asks make one look.
    void scheduleCheck();
    // Plays the demo once per showing while the view is seen; stops it as soon as it is not.
    void reconcile();

    bool m_hasPlayed = false;
    bool m_playing = false;
    // This showing only fades in, as motion is reduced.
    bool m_reduced = false;
    bool m_checkScheduled = false;
    // The window whose exposure is watched: shown, covered or uncovered, it is looked at again.
    QPointer<QWindow> m_watchedWindow;
    double m_cycleStart = 0;
    QTimer m_frames;
};
