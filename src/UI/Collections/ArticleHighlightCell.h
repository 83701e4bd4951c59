#pragma once

#include "Networking/Highlight.h"

#include <QWidget>
#include <functional>

class HighlightDetailsButton;
class HighlightPassageButton;

// One highlight in the article's list: the passage, which reveals the highlight in the reader,
// and the details button at the end of its first line. Made for one highlight and its place in
// the list, and rebuilt rather than changed when the list reloads.
class ArticleHighlightCell : public QWidget {
    Q_OBJECT
public:
    // `number` is the 1-based place of the highlight in the list.
    ArticleHighlightCell(const Highlight& highlight, int number, std::function<void()> onReveal,
        std::function<void()> onDetails, QWidget* parent = nullptr);

    HighlightPassageButton* passageButton() const { return m_passage; }
    HighlightDetailsButton* details() const { return m_details; }

    void revealHighlight();
    void showDetails();
    // Copies the selection of the row to both buttons, which colour their presses by it.
    void setHighlightSelected(bool selected);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::function<void()> m_onReveal;
    std::function<void()> m_onDetails;
    HighlightPassageButton* m_passage;
    HighlightDetailsButton* m_details;
};
