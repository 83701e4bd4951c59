#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SheetSpinner;
class SubscriptionLabel;
class SubscriptionResultsView;

// The frame of the fixed-size subscription sheets: a title and a subtitle, a form the
// subclass fills, an error line and a bottom row with a spinner, a cancel (or close) button and
// a confirm button. A sheet may show a results list from its form down to its bottom. Shown
// window-modal over its window, one at a time; while busy it cannot be closed.
class SheetViewController : public QDialog {
    Q_OBJECT
public:
    bool isBusy() const { return m_busy; }
    // Shows `text` on the error line; an absent or empty text hides the line.
    void showError(const std::optional<QString>& text);
    QString errorText() const;
    QPushButton* confirmButton() const { return m_confirmButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    SheetSpinner* spinner() const { return m_spinner; }

    // Whether `window` already shows a sheet; a window shows one at a time.
    static bool windowHasSheet(const QWidget* window);

public Q_SLOTS:
    // Closes the sheet unless it is busy.
    void reject() override;
    // The confirm button's action and its Return key; nothing in the base.
    virtual void confirm() { }

protected:
    // `showsConfirmation` false leaves only a "Close" button.
    SheetViewController(const QString& title, const QString& subtitle, const QString& confirmTitle,
        bool showsConfirmation, int height, QWidget* parent = nullptr, int formTopSpacing = 20);

    // Appends a row to the form, as wide as the form.
    void addFormRow(QWidget* row);
    QVBoxLayout* form() const { return m_form; }
    // Puts the results list under the form, down to the sheet's bottom.
    void installScrollingResults(SubscriptionResultsView* results);
    void setScrollingResultsVisible(bool visible);
    // Enables the buttons exactly when not busy and runs the spinner while busy.
    virtual void setBusy(bool busy);

    void closeEvent(QCloseEvent* event) override;

private:
    QVBoxLayout* m_form;
    SubscriptionLabel* m_errorLabel;
    QPushButton* m_confirmButton;
    QPushButton* m_cancelButton;
    SheetSpinner* m_spinner;
    // The form, the results list when installed, and the room under them.
    QVBoxLayout* m_body;
    SubscriptionResultsView* m_results = nullptr;
    QWidget* m_filler;
    bool m_busy = false;
};
