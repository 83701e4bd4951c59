#include "UI/Foundation/SheetAlert.h"

#include "UI/Foundation/SheetEdge.h"

#include <QLabel>
#include <QPushButton>

QMessageBox* SheetAlert::present(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message)
{
    QMessageBox* alert = make(parent, icon, title, message, QMessageBox::Ok);
    // Not open(): it would make an alert without a window window-modal, blocking nothing.
    alert->show();
    return alert;
}

QMessageBox* SheetAlert::confirm(QWidget* parent, const QString& title, const QString& message, const QString& actionTitle,
    std::function<void()> onConfirm, DefaultButton defaultButton)
{
    QMessageBox* alert = make(parent, QMessageBox::Warning, title, message, QMessageBox::NoButton);
    QPushButton* action = alert->addButton(actionTitle, QMessageBox::DestructiveRole);
    QPushButton* cancel = alert->addButton(QMessageBox::Cancel);
    alert->setDefaultButton(defaultButton == DefaultButton::action ? action : cancel);
    alert->setEscapeButton(cancel);
    QObject::connect(action, &QPushButton::clicked, alert, std::move(onConfirm));
    alert->show();
    return alert;
}

QMessageBox* SheetAlert::make(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message,
    QMessageBox::StandardButtons buttons)
{
    auto* alert = new QMessageBox(icon, title, title, buttons, parent);
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(message);
    // The informative label guesses its format on its own; the text is never markup.
    if (auto* informative = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    alert->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // In a dark appearance an alert over a dark pane is told apart by its edge alone.
    new SheetEdge(alert);
    return alert;
}
