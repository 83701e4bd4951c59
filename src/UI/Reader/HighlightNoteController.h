#pragma once

#include "Networking/Highlight.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;

// The note of a highlight, shown with its passage; for a new highlight, a note editor whose
// Save hands the note to the caller. Editing an existing note comes with the full sheet.
class HighlightNoteController : public QDialog {
    Q_OBJECT
public:
    // What Save runs with the note as typed; a thrown error keeps the sheet open.
    using SaveNote = std::function<QCoro::Task<void>(QString note)>;

    explicit HighlightNoteController(const Highlight& highlight, QWidget* parent = nullptr);
    HighlightNoteController(const HighlightSelection& selection, SaveNote save, QWidget* parent = nullptr);

    const std::optional<Highlight>& highlight() const { return m_highlight; }
    QPlainTextEdit* editor() const { return m_editor; }

    void save();

private:
    QCoro::Task<void> runSave(QString note);

    std::optional<Highlight> m_highlight;
    SaveNote m_saveNote;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_errorLabel = nullptr;
    bool m_busy = false;
};
