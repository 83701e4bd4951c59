#pragma once

#include "Reader/ReaderTextFormat.h"
#include "Reader/ReaderTextStyle.h"

#include <QPalette>
#include <utility>
#include <vector>

// The formats of the styles one renderer meets: an article uses few styles for thousands of
// text runs, and building a format (fonts, colours, paragraph metrics) is the costly part.
class ReaderTextFormatCache {
public:
    explicit ReaderTextFormatCache(QPalette palette) : m_palette(std::move(palette)) { }

    // A copy: callers may change it without touching the cache.
    ReaderTextFormat of(const ReaderTextStyle& style);

private:
    static constexpr size_t capacity = 64;
    QPalette m_palette;
    std::vector<std::pair<ReaderTextStyle, ReaderTextFormat>> m_entries;
};
