/*
 * Holds one fade per key: a begin time on the elapsed clock and a starting opacity. animate() adds
 * the planned delays to the present time, and a 16 ms timer emits frame() until the last fade is
 * removed. opacity() works from the clock, so late ticks do not lengthen a fade.
 */
#include "UI/Articles/ArticleRefreshAnimation.h"

#include "UI/Foundation/MotionCurve.h"

#include <algorithm>

ArticleRefreshAnimation::ArticleRefreshAnimation(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
    m_ticker.setInterval(16);
    connect(&m_ticker, &QTimer::timeout, this, &ArticleRefreshAnimation::tick);
}

std::vector<ArticleRefreshAnimation::Start> ArticleRefreshAnimation::plan(std::vector<Target> targets,
    const QRectF& visible, bool reduceMotion)
{
    std::erase_if(targets, [&](const Target& target) {
        return target.rect.isEmpty() || !target.rect.intersects(visible);
    });
    std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
        if (a.rect.top() != b.rect.top())
            return a.rect.top() < b.rect.top();
        return a.rect.left() < b.rect.left();
    });
    std::vector<Start> starts;
    starts.reserve(targets.size());
    for (size_t position = 0; position < targets.size(); ++position) {
        // Positions 0 to 4 wait 0, 0.03, 0.06, 0.09 and 0.09 s, so a whole batch ends within 0.27
        // s.
        const double delay = reduceMotion ? 0.0 : double(std::min<size_t>(position, lastStaggeredPosition)) * stagger;
        starts.push_back({ targets[position].key, delay });
    }
    return starts;
}

void ArticleRefreshAnimation::animate(std::vector<Target> targets, const QRectF& visible, bool reduceMotion)
{
    const double start = now();
    for (const Start& planned : plan(std::move(targets), visible, reduceMotion)) {
        // The check is needed because opacity() gives 1 for an unknown key, which would show a new
        // post at once.
        const double from = m_fades.contains(planned.key) ? opacity(planned.key) : 0.0;
        m_fades.insert(planned.key, Fade { start + planned.delay, from });
    }
    if (!m_fades.isEmpty()) {
        m_ticker.start();
        Q_EMIT frame();
    }
}

void ArticleRefreshAnimation::stop()
{
    if (m_fades.isEmpty())
        return;
    m_fades.clear();
    m_ticker.stop();
    Q_EMIT frame();
}

double ArticleRefreshAnimation::opacity(qint64 key) const
{
    const auto fade = m_fades.constFind(key);
    if (fade == m_fades.constEnd())
        return 1.0;
    // During its delay a fade begins in the future; the negative progress is clamped to 0 and
    // holds it at `from`.
    const double progress = std::clamp((now() - fade->begin) / duration, 0.0, 1.0);
    static const QEasingCurve curve = MotionCurve::standard();
    return fade->from + (1.0 - fade->from) * curve.valueForProgress(progress);
}

double ArticleRefreshAnimation::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

void ArticleRefreshAnimation::tick()
{
    const double at = now();
    m_fades.removeIf([at](const auto& fade) { return at >= fade.value().begin + duration; });
    if (m_fades.isEmpty())
        m_ticker.stop();
    // Also sent after the last removal, so that the posts are drawn once more at full opacity.
    Q_EMIT frame();
}
