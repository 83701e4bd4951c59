#pragma once

#include "Reader/TextRange.h"

#include <QString>
#include <optional>
#include <vector>

class QTextDocument;

// The spoken form of reader text: its paragraphs in reading order, each tied to where it lies
// in the text it was made from, so that a word being spoken can be found in the reader.
struct SpeechScript {
    struct Segment {
        // Spoken as one utterance; as long, in UTF-16 units, as `range`.
        QString text;
        // Where `text` lies in the rendered text (UTF-16 units).
        TextRange range;
        bool operator==(const Segment&) const = default;
    };

    std::vector<Segment> segments;

    SpeechScript() = default;
    // The paragraphs of rendered reader text. Captions, generated lines, attachments and
    // tables are not read; list bullets and layout tabs are left out without moving any offset.
    explicit SpeechScript(const QTextDocument& rendered);

    // Where a range of a segment's text lies in the rendered text; absent for a segment that
    // does not exist or a range past the segment's end.
    std::optional<TextRange> range(qsizetype segment, TextRange local) const;

    bool operator==(const SpeechScript&) const = default;
};
