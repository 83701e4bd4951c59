/*
 * Runs a single-shot countdown for the slug now on screen and reports that slug when the countdown
 * completes. A change of slug stops the old countdown before another starts, while a repeated slug
 * leaves a running or finished one alone.
 */
#include "UI/Collections/BookmarkReadTracker.h"

#include "UI/Collections/ReadCountdown.h"

#include <QTimer>

namespace {

class TimerCountdown final : public ReadCountdown {
public:
    TimerCountdown()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The callback is moved out of m_done before it runs, so it can call start() or stop()
            // on this same countdown without destroying itself midway.
            if (m_done)
                std::exchange(m_done, nullptr)();
        });
    }
    void start(std::chrono::milliseconds duration, std::function<void()> done) override
    {
        m_done = std::move(done);
        m_timer.start(duration);
    }
    void stop() override
    {
        m_timer.stop();
        m_done = nullptr;
    }

private:
    QTimer m_timer;
    std::function<void()> m_done;
};

} // namespace

BookmarkReadTracker::BookmarkReadTracker(
    std::function<void(const QString&)> onRead, std::unique_ptr<ReadCountdown> countdown)
    : m_onRead(std::move(onRead))
    , m_countdown(countdown ? std::move(countdown) : std::make_unique<TimerCountdown>())
{
}

BookmarkReadTracker::~BookmarkReadTracker() = default;

void BookmarkReadTracker::update(const std::optional<QString>& slug)
{
    if (slug == m_current)
        return;
    m_countdown->stop();
    m_counting = false;
    m_current = slug;
    if (!slug)
        return;
    m_counting = true;
    const QString counted = *slug;
    m_countdown->start(delay, [this, counted] {
        m_counting = false;
        if (m_current == counted)
            m_onRead(counted);
    });
}
