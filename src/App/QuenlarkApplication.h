#pragma once

#include <QApplication>
#include <QIcon>
#include <QThreadPool>

// The application object: names the application after its packaged information, which also
// fixes the per-user folders the application uses, and gives it its style.
class QuenlarkApplication : public QApplication {
    Q_OBJECT
public:
    QuenlarkApplication(int& argc, char** argv);

    // The packaged identifier, or a fixed one when the package carries none.
    static QString bundleIdentifier();
    // The name the desktop knows the application by: its desktop entry's file name without
    // ".desktop", its icon's name and the Wayland app id.
    static QString desktopEntryId();
    // The icon of the application's windows and About box.
    static QIcon applicationIcon();

    // Starts reading the system's fonts on a worker thread, which takes a while, so that the
    // first window's text waits only for what is left. Only for a process that goes on to show
    // a window: one that hands a callback on and exits starts no thread.
    void readFontsAhead();

private:
    // Destroyed before the application object's own teardown, which the font reading needs:
    // the reading has ended before the fonts go.
    QThreadPool m_fontReading;
};
