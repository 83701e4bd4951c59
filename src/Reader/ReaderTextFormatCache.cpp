#include "Reader/ReaderTextFormatCache.h"

#include <algorithm>

ReaderTextFormat ReaderTextFormatCache::of(const ReaderTextStyle& style)
{
    // Links differ from run to run; the rest of a style repeats. Kept apart, a few entries
    // serve a whole article.
    ReaderTextStyle key = style;
    key.link.reset();
    auto found = std::find_if(m_entries.rbegin(), m_entries.rend(),
        [&key](const auto& entry) { return entry.first == key; });
    if (found == m_entries.rend()) {
        if (m_entries.size() == capacity)
            m_entries.clear();
        m_entries.emplace_back(key, ReaderTextFormat::of(key, m_palette));
        found = m_entries.rbegin();
    }
    ReaderTextFormat format = found->second;
    if (style.link)
        ReaderTextFormat::setLink(format.character, *style.link, m_palette);
    return format;
}
