#pragma once

#include <QProgressBar>

// The busy indicator of the sheets: a small endless bar, shown only while it runs.
class SheetSpinner : public QProgressBar {
    Q_OBJECT
public:
    explicit SheetSpinner(QWidget* parent = nullptr);

    void setRunning(bool running);
    bool isRunning() const { return m_running; }

private:
    bool m_running = false;
};
