#pragma once

#include <QWidget>

// A hairline around a sheet or panel in a dark appearance, where the window behind is as dark as
// the sheet and nothing else tells where the sheet ends. It lies over the sheet's content, lets
// every input through, and follows the sheet's size.
class SheetEdge final : public QWidget {
    Q_OBJECT
public:
    // Draws the edge on `sheet`, which owns it.
    explicit SheetEdge(QWidget* sheet);

    // The edge's colour on a sheet of `palette`; transparent in a light appearance, where the
    // window's own shadow and the lighter ground set the sheet apart.
    static QColor colour(const QPalette& palette);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
