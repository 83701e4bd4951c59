/*
 * Presents the reader's text view to assistive tools as a read-only document with selectable text.
 * installFactory() registers a factory with Qt, which then builds this interface when a tool asks
 * about a ReaderTextView. Offsets are cursor positions in the text document, and those coming from
 * a tool are clamped to the range from 0 to characterCount(). Selection and caret live in the text
 * edit alone, so each call reads them from there or writes them back.
 */
#include "UI/Reader/ReaderTextAccessible.h"

#include "UI/Reader/ReaderTextView.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>

namespace {

QAccessibleInterface* readerTextInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("ReaderTextView"))
        return new ReaderTextAccessible(static_cast<ReaderTextView*>(object));
    // Null lets Qt go on to its other factories.
    return nullptr;
}

} // namespace

ReaderTextAccessible::ReaderTextAccessible(QTextEdit* text)
    : QAccessibleWidget(text, QAccessible::Document)
{
}

void ReaderTextAccessible::installFactory()
{
    // The static initializer runs once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(&readerTextInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

QTextEdit* ReaderTextAccessible::textEdit() const
{
    // The cast holds because the constructor accepts nothing but a QTextEdit.
    return static_cast<QTextEdit*>(widget());
}

void* ReaderTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must come before the conversion to void*, since the text interface is a separate
    // base and may sit at another address in the object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ReaderTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString ReaderTextAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return textEdit()->toPlainText();
    return QAccessibleWidget::text(kind);
}

void ReaderTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = textEdit()->textCursor();
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int ReaderTextAccessible::selectionCount() const
{
    return textEdit()->textCursor().hasSelection() ? 1 : 0;
}

// A text edit has one selection, so adding one replaces what was selected.
void ReaderTextAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void ReaderTextAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = textEdit()->textCursor();
    cursor.clearSelection();
    // textCursor() returns a copy; the change shows only once it is set back.
    textEdit()->setTextCursor(cursor);
}

void ReaderTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int last = characterCount();
    QTextCursor cursor = textEdit()->textCursor();
    // The first position sets the anchor and the second moves the caret. Offsets 8 and 3 leave the
    // caret at 3, and selection() still reports 3 to 8.
    cursor.setPosition(std::clamp(startOffset, 0, last));
    cursor.setPosition(std::clamp(endOffset, 0, last), QTextCursor::KeepAnchor);
    textEdit()->setTextCursor(cursor);
}

int ReaderTextAccessible::cursorPosition() const
{
    return textEdit()->textCursor().position();
}

void ReaderTextAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = textEdit()->textCursor();
    // Moving without KeepAnchor also drops any selection.
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    textEdit()->setTextCursor(cursor);
}

QString ReaderTextAccessible::text(int startOffset, int endOffset) const
{
    // Positions past the last character (an assistive tool asking for "to the end") end there.
    const int last = characterCount();
    // A cursor of its own on the document leaves the person's caret and selection alone.
    QTextCursor cursor(textEdit()->document());
    cursor.setPosition(std::clamp(startOffset, 0, last));
    cursor.setPosition(std::clamp(endOffset, 0, last), QTextCursor::KeepAnchor);
    // Paragraph separators read as line ends.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

int ReaderTextAccessible::characterCount() const
{
    // Qt counts the final paragraph separator too: "abc" counts as 4 there and 3 here, which is
    // also the last valid cursor position.
    return std::max(textEdit()->document()->characterCount() - 1, 0);
}

QRect ReaderTextAccessible::characterRect(int offset) const
{
    QTextCursor cursor(textEdit()->document());
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    const QRect inViewport = textEdit()->cursorRect(cursor);
    // cursorRect() answers in viewport coordinates, while accessibility works in screen
    // coordinates.
    return QRect(textEdit()->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

int ReaderTextAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint inViewport = textEdit()->viewport()->mapFromGlobal(point);
    // Without this check a point outside would get the nearest text position instead of -1.
    if (!textEdit()->viewport()->rect().contains(inViewport))
        return -1;
    return textEdit()->cursorForPosition(inViewport).position();
}

void ReaderTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    QTextCursor cursor(textEdit()->document());
    // The end is scrolled into view first and the start second, so the start stays visible when
    // both don't fit. The caret is left at the start.
    cursor.setPosition(std::clamp(endIndex, 0, characterCount()));
    textEdit()->setTextCursor(cursor);
    textEdit()->ensureCursorVisible();
    cursor.setPosition(std::clamp(startIndex, 0, characterCount()));
    textEdit()->setTextCursor(cursor);
    textEdit()->ensureCursorVisible();
}

QString ReaderTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // No attributes are told: the whole text is one run.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
