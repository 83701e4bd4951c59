#include "UI/Reader/HighlightNoteController.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

HighlightNoteController::HighlightNoteController(const Highlight& highlight, QWidget* parent)
    : QDialog(parent)
    , m_highlight(highlight)
{
    setWindowTitle(tr("Note"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    for (const QString& text : {highlight.quote, highlight.note}) {
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
