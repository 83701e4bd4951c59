#pragma once

#include "Support/AppIcon.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPainter;

// The drawn illustration of an empty collection: a scene designed on a canvas 460 units wide
// and 308 high, scaled to the view's width, that acts its feature out once in an eight-second
// demo each time it is shown. With Reduce Motion on it shows the finished picture at once.
// Subclasses paint the scene for a moment of the demo.
class AnimatedCollectionIllustration : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal designWidth = 460;
    static constexpr qreal designHeight = 308;
    static constexpr double cycleSeconds = 8;

    explicit AnimatedCollectionIllustration(QWidget* parent = nullptr);

    // The moment of the demo the view shows: 0 to 8 seconds while it plays, 8 once it ended,
    // was never shown or motion is reduced.
    double demoTime() const;
    bool isPlaying() const { return m_playing; }

    // Seconds of a steady clock; the monotonic clock unless a test sets its own.
    std::function<double()> clock;
    // Whether motion is reduced; the system setting unless a test sets its own.
    std::function<bool()> reduceMotion;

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

private:
    void startDemo();

    bool m_hasPlayed = false;
    bool m_playing = false;
    double m_cycleStart = 0;
    QTimer m_frames;
};
