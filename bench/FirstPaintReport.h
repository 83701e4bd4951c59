#pragma once

#include <QObject>

// Watches the application for the first painting of a main window; as soon as that frame is
// done, writes "shown" on a line of its own to standard output and ends the process at once,
// or, for a process that is to stay, lets it run on.
class FirstPaintReport : public QObject {
    Q_OBJECT
public:
    enum class Then { exit, stay };

    explicit FirstPaintReport(Then then = Then::exit, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    Then m_then;
    bool m_seen = false;
};
