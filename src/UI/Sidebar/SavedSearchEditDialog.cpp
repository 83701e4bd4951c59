/*
 * Builds the dialog in its constructor and leaves the result in the text field. The button box
 * ends the dialog through accept() or reject(), and the caller then reads keywords() if it was
 * accepted. Nothing is stored here.
 */
#include "UI/Sidebar/SavedSearchEditDialog.h"

#include "UI/Foundation/AntialiasedLabel.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SavedSearchEditDialog::SavedSearchEditDialog(const QString& query, QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit(query, this))
{
    setWindowTitle(QStringLiteral("Edit Saved Search"));
    auto* message = new AntialiasedLabel(QStringLiteral("Edit Saved Search"), this);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    auto* informative = AntialiasedLabel::wrapping(QStringLiteral("Changing the keywords starts counting new matches again."), this);

    m_field->setPlaceholderText(QStringLiteral("Keywords"));
    m_field->setAccessibleName(QStringLiteral("Keywords"));
    m_field->setFixedSize(280, 24);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Return in the field presses Save, since a line edit leaves that key to the dialog's default
    // button.
    save->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(informative);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
    m_field->setFocus();
}

// Text of white space alone comes back empty. Save does not depend on the field's content, so an
// accepted dialog can return an empty string.
QString SavedSearchEditDialog::keywords() const
{
    return m_field->text().trimmed();
}
