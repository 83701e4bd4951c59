#pragma once

#include <QtGlobal>

// A run of UTF-16 units: in reader text (rendered locations) or in the reader document's
// plain text (source offsets).
struct TextRange {
    // The location of a range that names no place, as a text view reports an empty selection.
    static constexpr qint64 notFound = -1;

    qint64 location = notFound;
    qint64 length = 0;

    qint64 end() const { return location + length; }
    bool contains(qint64 position) const { return position >= location && position < end(); }
    bool operator==(const TextRange&) const = default;
};
