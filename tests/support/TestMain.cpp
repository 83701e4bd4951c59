#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

// Every test executable runs with a GUI application on the offscreen platform unless the
// caller chose another, and with Qt's test locations so no test touches the user's files.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quenlark-tests"));
    return RUN_ALL_TESTS();
}
