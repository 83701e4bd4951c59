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
    // The most recently set fault that applies to the request.
    std::optional<Fault> find(const QString& method, const QString& path) const;

private:
    struct Entry {
        QString method;
        PathPattern pattern;
        Fault fault;
    };
    mutable QMutex m_mutex;
    std::vector<Entry> m_entries;
};
