#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QTimer>
#include <vector>

// Fades in newly loaded posts one after another from the top of their container down, a few
// hundredths of a second apart; with Reduce Motion all of them together. The posts are drawn
// by their list or page, which asks `opacity()` for each one while `frame()` ticks.
class ArticleRefreshAnimation : public QObject {
    Q_OBJECT
public:
    static constexpr double duration = 0.18;
    static constexpr double stagger = 0.03;
    static constexpr int lastStaggeredPosition = 3;

    struct Target {
        qint64 key;
        QRectF rect; // in the container's coordinates, y growing downward
    };
    struct Start {
        qint64 key;
        double delay;
    };

    explicit ArticleRefreshAnimation(QObject* parent = nullptr);

    // Which targets fade and when: those whose rect is not empty and meets `visible`, top to
    // bottom, left before right on one line, equal ones in the given order.
    static std::vector<Start> plan(std::vector<Target> targets, const QRectF& visible, bool reduceMotion);

    // Starts the fades of `plan`. A target that is fading already continues from the opacity
    // it shows now instead of jumping back to transparent.
    void animate(std::vector<Target> targets, const QRectF& visible, bool reduceMotion);
    // Ends every fade at once.
    void stop();
    bool isRunning() const { return !m_fades.isEmpty(); }
    // 1 for anything that is not fading.
    double opacity(qint64 key) const;

Q_SIGNALS:
    // The opacities changed: the container repaints.
    void frame();

private:
    struct Fade {
        double begin; // seconds on m_clock
        double from;
    };
    double now() const;
    void tick();

    QElapsedTimer m_clock;
    QTimer m_ticker;
    QHash<qint64, Fade> m_fades;
};
