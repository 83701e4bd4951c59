#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ReadCountdown;

// A saved page counts as read once it has been on screen for five seconds without a break.
// The tracker follows the one slug being read on screen (none: nothing is) and calls back when
// its countdown completes; any other slug, or none, restarts it. A slug already counted is not
// counted again until it was left.
class BookmarkReadTracker {
public:
    static constexpr std::chrono::milliseconds delay { 5000 };

    // `countdown` absent: a timer of the event loop.
    explicit BookmarkReadTracker(std::function<void(const QString&)> onRead,
        std::unique_ptr<ReadCountdown> countdown = nullptr);
    ~BookmarkReadTracker();

    void update(const std::optional<QString>& slug);
    const std::optional<QString>& current() const { return m_current; }
    bool isCounting() const { return m_counting; }

private:
    std::function<void(const QString&)> m_onRead;
    std::unique_ptr<ReadCountdown> m_countdown;
    std::optional<QString> m_current;
    bool m_counting = false;
};
