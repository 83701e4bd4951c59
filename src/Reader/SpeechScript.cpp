/*
 * Builds the list of utterances from a rendered document while keeping offsets equal to document
 * positions. It works on a raw copy of the text: silent runs are blanked, layout marks are
 * replaced, and the result is cut at breaks, trimmed and filtered for words. Both replacement
 * passes swap one UTF-16 unit for one other, which is what lets range() map a spoken word back by
 * plain addition.
 */
#include "Reader/SpeechScript.h"

#include "Reader/ReaderTextFormat.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// Text that is shown but not read: unspoken lines, tables and every attachment.
bool isSilent(const QTextCharFormat& format)
{
    // Any one of the three is enough; the object type covers images and other inline objects that
    // carry none of the reader's own properties.
    return format.boolProperty(ReaderTextProperty::unspoken) || format.hasProperty(ReaderTextProperty::tableText)
        || format.objectType() != QTextFormat::NoObject;
}

// Marks of layout rather than words: read as a pause, or (the middle dot) as a comma.
QChar spokenForm(QChar unit)
{
    switch (unit.unicode()) {
    case u'\t':
    case u'\u2022':
    case u'\u2197':
    case u'\u25AA':
    case u'\u25E6':
    case u'\uFFFC':
        return u' ';
    case u'\u00B7':
        return u',';
    default:
        return unit;
    }
}

bool isBreak(QChar unit)
{
    switch (unit.unicode()) {
    case u'\n':
    case u'\r':
    case u'\u2028':
    case u'\u2029':
    // Where a frame of the document begins or ends.
    case u'\uFDD0':
    case u'\uFDD1':
        return true;
    default:
        return false;
    }
}

bool isTrimmed(QChar unit)
{
    return unit == u' ' || unit == u'\u00A0';
}

// Keeps a segment of pure punctuation or blanks from becoming an utterance. Surrogate pairs are
// joined first, because half of a pair is never a letter by itself.
bool hasWord(QStringView text)
{
    for (qsizetype index = 0; index < text.size(); ++index) {
        char32_t point = text[index].unicode();
        if (QChar::isHighSurrogate(point) && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(text[index], text[index + 1]);
            ++index;
        }
        if (QChar::isLetterOrNumber(point))
            return true;
    }
    return false;
}

} // namespace

SpeechScript::SpeechScript(const QTextDocument& rendered)
{
    // The raw text keeps Qt's internal separators and frame marks, so an index in the buffer is a
    // position in the document.
    QString buffer = rendered.toRawText();
    for (QTextBlock block = rendered.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!isSilent(piece.charFormat()))
                continue;
            const qsizetype end = std::min<qsizetype>(piece.position() + piece.length(), buffer.size());
            // Overwritten rather than removed, so that later offsets hold. A paragraph that is
            // silent throughout becomes blanks and is dropped by hasWord().
            for (qsizetype index = piece.position(); index < end; ++index)
                buffer[index] = u' ';
        }
    }
    for (QChar& unit : buffer)
        unit = spokenForm(unit);

    qsizetype start = 0;
    // Reaching size() is allowed, so an empty last paragraph takes one more harmless pass; start
    // then moves past the end and the loop stops.
    while (start <= buffer.size()) {
        qsizetype end = start;
        while (end < buffer.size() && !isBreak(buffer[end]))
            ++end;
        qsizetype first = start;
        qsizetype last = end;
        while (first < last && isTrimmed(buffer[first]))
            ++first;
        while (last > first && isTrimmed(buffer[last - 1]))
            --last;
        const QStringView text = QStringView(buffer).mid(first, last - first);
        // For a bullet, a tab and "One" at the start of the text, both marks are blanks by now and
        // trimmed, which leaves the range {2, 3}.
        if (hasWord(text))
            segments.push_back({text.toString(), {first, last - first}});
        start = end + 1;
    }
}

std::optional<TextRange> SpeechScript::range(qsizetype segment, TextRange local) const
{
    // Also rejects a default TextRange, whose location is -1.
    if (segment < 0 || segment >= qsizetype(segments.size()) || local.location < 0 || local.length < 0)
        return std::nullopt;
    const Segment& spoken = segments[size_t(segment)];
    // The end itself is allowed: in a segment at {10, 5}, {2, 3} gives {12, 3} and the empty {5,
    // 0} gives {15, 0}, but {3, 3} gives nothing.
    if (local.end() > spoken.range.length)
        return std::nullopt;
    return TextRange {spoken.range.location + local.location, local.length};
}
