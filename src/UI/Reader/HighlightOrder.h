#pragma once

#include "Networking/Highlight.h"

#include <map>
#include <vector>

// The order in which both readers number and list an article's highlights: by position in the
// document, those without a position after all others, ties by id.
class HighlightOrder {
public:
    HighlightOrder() = delete;

    static std::vector<Highlight> sorted(std::vector<Highlight> highlights, const std::map<qint64, qint64>& positions);
    static std::vector<qint64> ids(const std::vector<Highlight>& highlights);
};
