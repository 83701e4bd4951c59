#pragma once

#include <QApplication>

// The application object: names the application after its packaged information, which also
// fixes the per-user folders the application uses, gives it its style and starts reading the
// system's fonts.
class QuenlarkApplication : public QApplication {
    Q_OBJECT
public:
    QuenlarkApplication(int& argc, char** argv);

    // The packaged identifier, or a fixed one when the package carries none.
    static QString bundleIdentifier();
};
