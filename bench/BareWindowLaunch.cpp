// The yardstick of the launch and memory benchmarks: a main window of the application's size
// whose first content is the application's too, a splitter with a list of the sidebar's rows
// beside an empty pane, and nothing of the application itself.
// Usage: bench_bare_window [--stay] row...   (--stay: keeps running once shown)

#include "FirstPaintReport.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QSplitter>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList rows = QApplication::arguments().mid(1);
    const bool stay = !rows.isEmpty() && rows.first() == QStringLiteral("--stay");
    if (stay)
        rows.removeFirst();
    FirstPaintReport report(stay ? FirstPaintReport::Then::stay : FirstPaintReport::Then::exit);

    QMainWindow window;
    auto* split = new QSplitter(Qt::Horizontal);
    auto* list = new QListWidget;
    list->addItems(rows);
    split->addWidget(list);
    split->addWidget(new QWidget);
    split->setSizes({240, 1100});
    window.setCentralWidget(split);
    // The application's window size.
    window.resize(1340, 860);
    window.show();
    return QApplication::exec();
}
