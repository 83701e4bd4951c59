#pragma once

#include <QMessageBox>

// An alert as a sheet: window-modal over `parent`'s window when there is one, application-modal
// otherwise, deleted when closed. Both texts are plain: they may come from the service.
class SheetAlert {
public:
    SheetAlert() = delete;

    // Shows `title` as the message and `message` as the informative text, with one OK button.
    static QMessageBox* present(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message);
};
