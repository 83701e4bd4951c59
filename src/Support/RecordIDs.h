#pragma once

#include <QSet>
#include <vector>

// The ids of service records (posts, feeds, channels, saved searches), in their order.
template <class Record>
std::vector<qint64> recordIDs(const std::vector<Record>& records)
{
    std::vector<qint64> ids;
    ids.reserve(records.size());
    for (const Record& record : records)
        ids.push_back(record.id);
    return ids;
}

// The same ids as a set, for membership tests.
template <class Record>
QSet<qint64> recordIDSet(const std::vector<Record>& records)
{
    QSet<qint64> ids;
    ids.reserve(qsizetype(records.size()));
    for (const Record& record : records)
        ids.insert(record.id);
    return ids;
}
