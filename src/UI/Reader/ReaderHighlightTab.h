#pragma once

#include <QWidget>
#include <functional>

class ReaderHighlightButton;

// The numbered tab that stands against the left end of a highlight's first line: a number
// button that opens the highlight and, when the highlight has a note, a button that reads it.
// Only its left corners are rounded, so that its right edge meets the highlight squarely.
class ReaderHighlightTab : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> reveal;
        std::function<void()> details;
        std::function<void()> enter;
        std::function<void()> leave;
    };

    ReaderHighlightTab(int number, bool hasNote, const Actions& actions, QWidget* parent = nullptr);

    qreal tabWidth() const { return m_tabWidth; }
    ReaderHighlightButton* numberButton() const { return m_numberButton; }
    // Absent when the highlight has no note.
    ReaderHighlightButton* noteButton() const { return m_noteButton; }

    // The number as the tab shows it: at least two digits.
    static QString numberText(int number);

    static constexpr qreal noteButtonWidth = 24;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ReaderHighlightButton* m_numberButton;
    ReaderHighlightButton* m_noteButton = nullptr;
    qreal m_tabWidth;
};
