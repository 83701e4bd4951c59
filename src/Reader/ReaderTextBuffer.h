#pragma once

#include "Reader/ReaderSourceMap.h"
#include "Reader/ReaderTextFormat.h"

#include <QString>
#include <QTextCursor>
#include <optional>
#include <vector>

class QTextDocument;
class QTextTable;
class QTextTableFormat;

// Writes reader text into a QTextDocument and keeps the source map in step: every unit
// written at the cursor gets its source offset or none.
//
// Line breaks are held back until something follows them, so that a paragraph, cell or
// document never ends in an empty line: the structure of a QTextDocument (its blocks, table
// cells and frames) already ends each of them. A paragraph takes its format from the first
// thing written into it. Everything after the cursor is structure still to be filled (the
// cells of a table being written), and has no source.
class ReaderTextBuffer {
public:
    using Offsets = std::vector<std::optional<qint64>>;

    ReaderTextBuffer(QTextDocument& document, ReaderSourceMap& sourceMap);

    // Where the cursor stands.
    qint64 position() const;
    // Where the next thing written will start: past the line breaks held back.
    qint64 nextWritePosition() const { return position() + qint64(m_breaks.size()); }
    // Nothing written yet, or the last thing written ends a line: a new paragraph would be
    // empty here.
    bool atLineStart() const;

    // `offsets`: none, or one per UTF-16 unit of `text`.
    void append(const QString& text, const ReaderTextFormat& format, const Offsets* offsets = nullptr);
    // An object character (U+FFFC) of `format`.
    void appendObject(const QTextCharFormat& format, const QTextBlockFormat& paragraph);
    void lineBreak(const ReaderTextFormat& format);

    // The paragraph format of what was written last, and a change of it.
    QTextBlockFormat lastParagraph() const;
    void setLastParagraph(const QTextBlockFormat& paragraph);
    // The paragraph format at `position` (written already), and a change of it.
    QTextBlockFormat paragraphAt(qint64 position) const;
    void setParagraphAt(qint64 position, const QTextBlockFormat& paragraph);

    // A table of the given size at the cursor, on a paragraph of its own; the cursor then
    // stands before all of it. Its cells are filled with moveTo().
    QTextTable* insertTable(int rows, int columns, const QTextTableFormat& format);
    // Moves on to `position`, after the cursor; the structure in between has no source.
    void moveTo(qint64 position);

    // Pads the map to the end of the document; line breaks still held back are dropped.
    void finish();

private:
    void flushBreaks();
    void beginWrite(const QTextBlockFormat& paragraph);
    void padMap();

    QTextDocument& m_document;
    ReaderSourceMap& m_map;
    QTextCursor m_cursor;
    // The paragraph formats of the breaks held back.
    std::vector<QTextBlockFormat> m_breaks;
    // The cursor's paragraph has its format: something was written into it.
    bool m_paragraphStarted = false;
    bool m_editing = true;
};
