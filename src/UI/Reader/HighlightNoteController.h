#pragma once

#include "Networking/Highlight.h"

#include <QDialog>

// The note of a highlight, shown with its passage; editing the note comes with the full sheet.
class HighlightNoteController : public QDialog {
    Q_OBJECT
public:
    explicit HighlightNoteController(const Highlight& highlight, QWidget* parent = nullptr);

    const Highlight& highlight() const { return m_highlight; }

private:
    Highlight m_highlight;
};
