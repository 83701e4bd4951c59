/*
 * Keeps the faults in the order they were set and searches from the back, so the newest match
 * wins.
 */
#include "FaultTable.h"

#include <algorithm>

void FaultTable::set(const QString& method, const QString& pathPattern, const Fault& fault)
{
    const QMutexLocker lock(&m_mutex);
    // Removing the old entry and appending makes a fault that is set again the newest, with its
    // full count.
    std::erase_if(m_entries, [&](const Entry& entry) {
        return entry.method == method && entry.pattern.text() == pathPattern;
    });
    m_entries.push_back(Entry { method, PathPattern(pathPattern), fault, fault.count });
}

void FaultTable::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_entries.clear();
}

std::optional<Fault> FaultTable::play(const QString& method, const QString& path)
{
    const QMutexLocker lock(&m_mutex);
    const auto found = std::find_if(m_entries.rbegin(), m_entries.rend(), [&](const Entry& entry) {
        return (entry.method.isEmpty() || entry.method == method) && entry.pattern.matches(path);
    });
    if (found == m_entries.rend())
        return std::nullopt;
    // Copied first, because the entry may be erased below.
    const Fault fault = found->fault;
    // With a count of 2, the first play leaves 1 and the second reaches 0 and erases the entry. A
    // count of 0 never gets to the decrement.
    if (fault.count > 0 && --found->remaining == 0)
        m_entries.erase(std::next(found).base());
    return fault;
}
