#pragma once

#include <QSet>
#include <optional>
#include <vector>

// The ids of service records (posts, feeds, channels, saved searches), in their order.
// `Records` is any sized list of them.
template <class Records>
std::vector<qint64> recordIDs(const Records& records)
{
    std::vector<qint64> ids;
    ids.reserve(records.size());
    for (const auto& record : records)
        ids.push_back(record.id);
    return ids;
}

// The same ids as a set, for membership tests.
template <class Records>
QSet<qint64> recordIDSet(const Records& records)
{
    QSet<qint64> ids;
    ids.reserve(qsizetype(records.size()));
    for (const auto& record : records)
        ids.insert(record.id);
    return ids;
}

// Where the record with `id` stands in `records`.
template <class Records>
std::optional<size_t> recordIndex(const Records& records, qint64 id)
{
    size_t index = 0;
    for (const auto& record : records) {
        if (record.id == id)
            return index;
        ++index;
    }
    return std::nullopt;
}
