#pragma once

#include <QChar>
#include <QUrl>
#include <optional>

// The formatting that reader text inherits down the node tree; each node works on its own
// copy, so a change reaches only that node's descendants.
struct ReaderTextStyle {
    qreal size = 16.1;
    bool bold = false;
    bool italic = false;
    bool mono = false;
    // The interface face, for social posts.
    bool social = false;
    bool heading = false;
    // A table's header cell: the interface face at medium weight.
    bool tableHeader = false;
    // Preformatted: whitespace stays as written.
    bool pre = false;
    // List nesting, 0 outside lists.
    int depth = 0;
    bool quote = false;
    std::optional<int> quoteID;
    std::optional<int> codeID;
    bool caption = false;
    // A caption across the whole column (the lead image's).
    bool wideCaption = false;
    bool figureHasCaption = false;
    std::optional<QUrl> link;
    // Table cells this text stands in, outermost first (0 outside tables).
    int tableDepth = 0;
    bool underline = false;
    bool strike = false;
    // Right-to-left text: paragraphs, list markers and indents run from the right edge.
    bool rightToLeft = false;
    // Raised (positive) or lowered text, in points.
    qreal baseline = 0;
    // A run in a script the bundled faces lack (BundledFonts::faceScript): drawn, spaces and
    // punctuation included, by that script's face.
    QChar::Script script = QChar::Script_Common;

    bool operator==(const ReaderTextStyle&) const = default;

    static ReaderTextStyle ofSize(qreal size)
    {
        ReaderTextStyle style;
        style.size = size;
        return style;
    }
};
