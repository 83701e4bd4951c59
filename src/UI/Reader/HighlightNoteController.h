#pragma once

#include "Networking/Highlight.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <functional>
#include <optional>

class APIClient;
class AntialiasedLabel;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

// The sheet in which a person reads, writes, edits and deletes the private note of a
// highlight. An existing highlight opens read-only with Edit; editing saves its note to the
// service and allows deleting the highlight. A new highlight opens straight in editing, and
// Save hands the note to the caller, which creates the highlight. A successful save or delete
// announces the change and closes the sheet; a failure is shown and the text stays.
class HighlightNoteController : public QDialog {
    Q_OBJECT
public:
    // What Save runs with the note's text; throws to report a failure.
    using SaveNote = std::function<QCoro::Task<void>(QString note)>;

    // An existing highlight; `api` none: the shared client.
    explicit HighlightNoteController(const Highlight& highlight, QWidget* parent = nullptr, APIClient* api = nullptr);
    // A new highlight from a captured selection.
    HighlightNoteController(const HighlightSelection& selection, SaveNote save, QWidget* parent = nullptr);

    const std::optional<Highlight>& highlight() const { return m_highlight; }
    const QString& quote() const { return m_quote; }
    bool isEditing() const { return m_editing; }
    bool isBusy() const { return m_busy; }

    QPlainTextEdit* editor() const { return m_editor; }
    AntialiasedLabel* titleLabel() const { return m_titleLabel; }
    AntialiasedLabel* subtitle() const { return m_subtitle; }
    AntialiasedLabel* errorLabel() const { return m_errorLabel; }
    QTextEdit* quotePreview() const { return m_quotePreview; }
    QTextEdit* notePreview() const { return m_notePreview; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* editButton() const { return m_editButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // A note holds at most this many Unicode scalars.
    static constexpr qsizetype noteLimit = 5000;
    static constexpr int quoteMaxHeight = 220;
    static constexpr int noteMaxHeight = 180;

public Q_SLOTS:
    void edit();
    void save();
    void deleteHighlight();
    void cancel();
    // Escape and the window's close come here: nothing closes while a request runs.
    void reject() override;

Q_SIGNALS:
    // The delete confirmation is on screen.
    void deleteConfirmationShown(QMessageBox* alert);

protected:
    void showEvent(QShowEvent* event) override;

private:
    HighlightNoteController(std::optional<Highlight> highlight, QString quote, QString initialNote, SaveNote save,
        bool editing, QWidget* parent);
    void build();
    void updateMode();
    void setBusy(bool busy);
    void focusControl();
    void showError(const QString& text);
    QCoro::Task<void> run(std::function<QCoro::Task<void>()> request);
    void confirmedDelete();
    QTextEdit* preview(const QString& text, const QFont& font, int width, int maxHeight, const QString& accessibilityLabel);

    std::optional<Highlight> m_highlight;
    QString m_quote;
    QString m_initialNote;
    SaveNote m_saveNote;
    APIClient* m_api = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    AntialiasedLabel* m_titleLabel = nullptr;
    AntialiasedLabel* m_subtitle = nullptr;
    AntialiasedLabel* m_errorLabel = nullptr;
    QTextEdit* m_quotePreview = nullptr;
    QTextEdit* m_notePreview = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    bool m_busy = false;
    bool m_editing = false;
};
