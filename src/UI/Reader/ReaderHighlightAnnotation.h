#pragma once

#include "Networking/Highlight.h"
#include "Reader/TextRange.h"

#include <vector>

// One highlight as the margin annotations show it: its number and, in reader text, its runs.
struct ReaderHighlightAnnotation {
    Highlight highlight;
    int number = 0;
    std::vector<TextRange> ranges;
};
