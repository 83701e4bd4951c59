#include "UI/Subscriptions/SheetViewController.h"

#include "Support/AppError.h"
#include "Support/ErrorDescription.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

SheetViewController::SheetViewController(const QString& title, const QString& confirmTitle, QWidget* parent)
    : QDialog(parent)
    , m_form(new QFormLayout)
    , m_failure(new QLabel)
    , m_confirmButton(new QPushButton(confirmTitle))
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    m_failure->setTextFormat(Qt::PlainText);
    m_failure->setWordWrap(true);
    m_failure->hide();

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QDialogButtonBox::Cancel);
    buttons->addButton(m_confirmButton, QDialogButtonBox::AcceptRole);
    m_confirmButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { runConfirm(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(m_failure);
    layout->addWidget(buttons);
}

void SheetViewController::updateConfirmButton()
{
    m_confirmButton->setEnabled(!m_confirming && canConfirm());
}

QCoro::Task<void> SheetViewController::runConfirm()
{
    QPointer<SheetViewController> self(this);
    m_confirming = true;
    updateConfirmButton();
    m_failure->hide();
    bool done = false;
    std::optional<QString> failure;
    try {
        co_await confirm();
        done = true;
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    m_confirming = false;
    updateConfirmButton();
    if (done) {
        accept();
    } else if (failure) {
        m_failure->setText(*failure);
        m_failure->show();
    }
}
