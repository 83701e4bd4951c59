#pragma once

#include "Networking/Highlight.h"
#include "Reader/TextRange.h"

#include <vector>

// One highlight as the margin shows it: its number on the tab and, in the native reader, the
// ranges of reader text it covers (none in Web mode, where the page reports its boxes).
struct ReaderHighlightAnnotation {
    Highlight highlight;
    int number = 0;
    std::vector<TextRange> ranges;
};
