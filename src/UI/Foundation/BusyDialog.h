#pragma once

#include <QDialog>

// A sheet that cannot be closed while its request runs: Close, Cancel, Escape and the window's
// close button do nothing until it is no longer busy.
class BusyDialog : public QDialog {
    Q_OBJECT
public:
    bool isBusy() const { return m_busy; }

public Q_SLOTS:
    void reject() override;

protected:
    explicit BusyDialog(QWidget* parent = nullptr);

    void markBusy(bool busy) { m_busy = busy; }
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_busy = false;
};
