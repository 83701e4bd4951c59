/*
 * Appends text, objects, breaks and tables at a single cursor and keeps one source map entry for
 * each document position before it. Text and objects take the same path: held breaks become
 * blocks, the map is padded to the cursor, a fresh paragraph gets its format, then the new units
 * are inserted and mapped. The constructor opens an edit block that stays open across all these
 * calls, so finish() has to come after the last write.
 */
#include "Reader/ReaderTextBuffer.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <utility>

ReaderTextBuffer::ReaderTextBuffer(QTextDocument& document, ReaderSourceMap& sourceMap)
    : m_document(document)
    , m_map(sourceMap)
    , m_cursor(&document)
{
    // One edit for the whole text: the document announces its change once, at the end.
    m_cursor.beginEditBlock();
}

qint64 ReaderTextBuffer::position() const
{
    return m_cursor.position();
}

bool ReaderTextBuffer::atLineStart() const
{
    return !m_breaks.empty() || !m_paragraphStarted;
}

void ReaderTextBuffer::padMap()
{
    // Works in both directions: missing entries are added as "no source" and surplus ones are cut,
    // so the map's length equals the cursor's position afterwards.
    m_map.offsets.resize(size_t(m_cursor.position()));
}

void ReaderTextBuffer::beginWrite(const QTextBlockFormat& paragraph)
{
    flushBreaks();
    padMap();
    if (!m_paragraphStarted) {
        m_cursor.setBlockFormat(paragraph);
        m_paragraphStarted = true;
    }
}

void ReaderTextBuffer::flushBreaks()
{
    // Written at the start as "A", two breaks, "B": the first break ends A's paragraph, the second
    // formats and ends an empty one, and B lands at position 3, with 1 and 2 unmapped.
    for (const QTextBlockFormat& paragraph : m_breaks) {
        padMap();
        // A break that begins its paragraph gives it its format (an empty line).
        if (!m_paragraphStarted)
            m_cursor.setBlockFormat(paragraph);
        m_cursor.insertBlock();
        m_map.offsets.push_back(std::nullopt);
        m_paragraphStarted = false;
    }
    m_breaks.clear();
}

void ReaderTextBuffer::append(const QString& text, const ReaderTextFormat& format, const Offsets* offsets)
{
    if (text.isEmpty())
        return;
    beginWrite(format.paragraph);
    m_cursor.insertText(text, format.character);
    if (offsets)
        m_map.offsets.insert(m_map.offsets.end(), offsets->begin(), offsets->end());
    padMap();
}

void ReaderTextBuffer::appendObject(const QTextCharFormat& format, const QTextBlockFormat& paragraph)
{
    beginWrite(paragraph);
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    padMap();
}

void ReaderTextBuffer::lineBreak(const ReaderTextFormat& format)
{
    m_breaks.push_back(format.paragraph);
}

QTextBlockFormat ReaderTextBuffer::lastParagraph() const
{
    // While the cursor's paragraph is still empty, the last written text belongs to the block that
    // ends just before the cursor.
    if (m_paragraphStarted || m_cursor.position() == 0)
        return m_cursor.blockFormat();
    return m_document.findBlock(m_cursor.position() - 1).blockFormat();
}

void ReaderTextBuffer::setLastParagraph(const QTextBlockFormat& paragraph)
{
    if (m_paragraphStarted || m_cursor.position() == 0)
        m_cursor.setBlockFormat(paragraph);
    else
        setParagraphAt(m_cursor.position() - 1, paragraph);
}

QTextBlockFormat ReaderTextBuffer::paragraphAt(qint64 position) const
{
    return m_document.findBlock(int(position)).blockFormat();
}

void ReaderTextBuffer::setParagraphAt(qint64 position, const QTextBlockFormat& paragraph)
{
    QTextCursor at(m_document.findBlock(int(position)));
    at.setBlockFormat(paragraph);
}

QTextTable* ReaderTextBuffer::insertTable(int rows, int columns, const QTextTableFormat& format)
{
    flushBreaks();
    padMap();
    // Flushed breaks already leave a fresh paragraph; without them, text would share its paragraph
    // with the table.
    if (m_paragraphStarted) {
        m_cursor.insertBlock();
        m_map.offsets.push_back(std::nullopt);
    }
    QTextTable* table = m_cursor.insertTable(rows, columns, format);
    m_paragraphStarted = false;
    padMap();
    return table;
}

void ReaderTextBuffer::moveTo(qint64 position)
{
    if (position <= m_cursor.position())
        return;
    // Cleared before the jump: a break held at the end of one cell would otherwise be written at
    // the start of the next.
    m_breaks.clear();
    m_cursor.setPosition(int(position));
    m_paragraphStarted = false;
    padMap();
}

void ReaderTextBuffer::finish()
{
    // The flag keeps a second call from ending an edit block that is no longer open.
    if (std::exchange(m_editing, false))
        m_cursor.endEditBlock();
    m_breaks.clear();
    // characterCount() includes the document's final paragraph separator, which gets no map entry.
    m_map.offsets.resize(size_t(m_document.characterCount() - 1));
}
