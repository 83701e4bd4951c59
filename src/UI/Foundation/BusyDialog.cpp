/*
 * Holds a window-modal dialog open while busy by refusing reject() and the window's close event;
 * once closed, it deletes itself.
 */
#include "UI/Foundation/BusyDialog.h"

#include <QCloseEvent>

BusyDialog::BusyDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
}

void BusyDialog::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void BusyDialog::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
