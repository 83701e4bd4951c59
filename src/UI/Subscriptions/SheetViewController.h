#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>

class QFormLayout;
class QLabel;
class QPushButton;

// The frame every subscription sheet shares: a form, a line for the last failure and the
// buttons "Cancel" and a confirming one. Opened window-modal over its parent; the confirming
// button runs the sheet's work and closes the sheet once it succeeded.
class SheetViewController : public QDialog {
    Q_OBJECT
protected:
    SheetViewController(const QString& title, const QString& confirmTitle, QWidget* parent);

    QFormLayout* form() const { return m_form; }
    // Whether the form is complete; the confirming button is enabled only then.
    virtual bool canConfirm() const { return true; }
    // Call when the form changed.
    void updateConfirmButton();
    // The sheet's work; throws to keep the sheet open with the error's message.
    virtual QCoro::Task<void> confirm() = 0;

private:
    QCoro::Task<void> runConfirm();

    QFormLayout* m_form;
    QLabel* m_failure;
    QPushButton* m_confirmButton;
    bool m_confirming = false;
};
