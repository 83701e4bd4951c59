#pragma once

#include "Fault.h"
#include "PathPattern.h"

#include <QMutex>
#include <optional>
#include <vector>

// The faults tests have set, by method and path pattern. Safe to use from any thread.
class FaultTable {
public:
    // An empty method stands for every method. Setting the same method and pattern again
    // replaces the earlier fault.
    void set(const QString& method, const QString& pathPattern, const Fault& fault);
    void clear();
    // The most recently set fault that applies to the request, counted as played: a fault with
    // a count is dropped once it has been played that many times.
    std::optional<Fault> play(const QString& method, const QString& path);

private:
    struct Entry {
        QString method;
        PathPattern pattern;
        Fault fault;
        int remaining; // plays left for a counted fault; unused when the count is 0
    };
    QMutex m_mutex;
    std::vector<Entry> m_entries;
};
