#include "UI/Reader/HighlightNoteController.h"

#include "Platform/NotificationCenter.h"
#include "Support/AppError.h"
#include "Support/NotificationNames.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* noteSheetLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

HighlightNoteController::HighlightNoteController(const Highlight& highlight, QWidget* parent)
    : QDialog(parent)
    , m_highlight(highlight)
{
    setWindowTitle(tr("Note"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    for (const QString& text : {highlight.quote, highlight.note})
        layout->addWidget(noteSheetLabel(text));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

HighlightNoteController::HighlightNoteController(const HighlightSelection& selection, SaveNote save, QWidget* parent)
    : QDialog(parent)
    , m_saveNote(std::move(save))
    , m_editor(new QPlainTextEdit)
    , m_errorLabel(noteSheetLabel(QString()))
{
    setWindowTitle(tr("Highlight note"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    const bool hasDisplay = selection.quoteDisplay && !selection.quoteDisplay->isEmpty();
    layout->addWidget(noteSheetLabel(hasDisplay ? *selection.quoteDisplay : selection.quote));
    layout->addWidget(m_editor);
    m_errorLabel->setStyleSheet(QStringLiteral("color: red"));
    layout->addWidget(m_errorLabel);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(tr("Save Note"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &HighlightNoteController::save);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        if (!m_busy)
            reject();
    });
    layout->addWidget(buttons);
}

void HighlightNoteController::save()
{
    if (!m_saveNote || m_busy)
        return;
    m_busy = true;
    m_errorLabel->clear();
    runSave(m_editor->toPlainText());
}

QCoro::Task<void> HighlightNoteController::runSave(QString note)
{
    QPointer<HighlightNoteController> self(this);
    try {
        co_await m_saveNote(note);
    } catch (const AppError& error) {
        if (self) {
            self->m_errorLabel->setText(error.message());
            self->m_busy = false;
        }
        co_return;
    } catch (...) {
        if (self)
            self->m_busy = false;
        co_return;
    }
    NotificationCenter::shared().post(NotificationName::highlightsChanged);
    if (self)
        self->accept();
}
