#pragma once

#include <QObject>

// Watches the application for the first painting of a main window; as soon as that frame is
// done, writes "shown" on a line of its own to standard output and ends the process at once.
class FirstPaintReport : public QObject {
    Q_OBJECT
public:
    explicit FirstPaintReport(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool m_seen = false;
};
