#pragma once

#include <QtGlobal>
#include <vector>

// Puts a list of ids into the order a person asked for: the requested ids that the list holds
// come first, in the requested order and each once; the rest keep their places after them.
// Requested ids the list does not hold are ignored.
class Reorder {
public:
    static void apply(std::vector<qint64>& list, const std::vector<qint64>& requested);
};
