// The yardstick of the launch benchmark: an empty main window that shows itself.

#include "FirstPaintReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaintReport report;
    QMainWindow window;
    window.resize(900, 600);
    window.show();
    return QApplication::exec();
}
