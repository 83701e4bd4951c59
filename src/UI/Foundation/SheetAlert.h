#pragma once

#include <QMessageBox>
#include <functional>

// An alert as a sheet: window-modal over `parent`'s window when there is one, application-modal
// otherwise, deleted when closed. Both texts are plain: they may come from the service.
class SheetAlert {
public:
    SheetAlert() = delete;

    // Shows `title` as the message and `message` as the informative text, with one OK button.
    static QMessageBox* present(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message);
    // Which button Return presses in a confirmation; Escape is always "Cancel".
    enum class DefaultButton { cancel, action };

    // A warning that asks before a destructive step: `actionTitle` runs `onConfirm`, "Cancel"
    // does nothing.
    static QMessageBox* confirm(QWidget* parent, const QString& title, const QString& message, const QString& actionTitle,
        std::function<void()> onConfirm, DefaultButton defaultButton = DefaultButton::cancel);

private:
    static QMessageBox* make(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message,
        QMessageBox::StandardButtons buttons);
};
