#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

// A time limit that counts only the time its thread's event loop was free to turn. A turn that
// holds the thread (a long paint, a blocking call) does not use the limit up: what the limit
// waits for could not have answered on this thread meanwhile either.
class EventLoopTimeLimit : public QObject {
    Q_OBJECT
public:
    explicit EventLoopTimeLimit(std::chrono::milliseconds limit, QObject* parent = nullptr);

    // Another limit for the next start.
    void setLimit(std::chrono::milliseconds limit) { m_limit = limit; }
    // Starts counting from nothing.
    void start();
    void stop();

Q_SIGNALS:
    void expired();

private:
    void scheduleCheck();
    void check();

    std::chrono::milliseconds m_limit;
    std::chrono::milliseconds m_counted { 0 };
    // The time until the next check, all of which is counted when the check comes on time.
    std::chrono::milliseconds m_step { 0 };
    QElapsedTimer m_sinceCheck;
    QTimer m_check;
};
