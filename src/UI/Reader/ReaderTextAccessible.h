#pragma once

#include <QAccessibleWidget>

class QTextEdit;

// How assistive technology sees the reader's text: a read-only document whose text, selection
// and character places can be read and whose selection can be set, but which offers no
// editing (a text edit's own interface offers it whether or not the text may change).
class ReaderTextAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReaderTextAccessible(QTextEdit* text);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Installed once, by the first reader text view: the interface of every one.
    static void installFactory();

private:
    QTextEdit* textEdit() const;
};
