#include "UI/Foundation/SheetAlert.h"

#include <QLabel>

QMessageBox* SheetAlert::present(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message)
{
    auto* alert = new QMessageBox(icon, title, title, QMessageBox::Ok, parent);
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(message);
    // The informative label guesses its format on its own; the text is never markup.
    if (auto* informative = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    alert->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Not open(): it would make an alert without a window window-modal, blocking nothing.
    alert->show();
    return alert;
}
