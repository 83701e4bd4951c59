#pragma once

#include <chrono>
#include <functional>

// A single countdown that calls back once when it runs out, unless stopped first. The read
// tracker counts with one; tests give it one whose time they move by hand.
class ReadCountdown {
public:
    virtual ~ReadCountdown() = default;
    // Starts counting `duration`, replacing any countdown that runs.
    virtual void start(std::chrono::milliseconds duration, std::function<void()> done) = 0;
    virtual void stop() = 0;
};
