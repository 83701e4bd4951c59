#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <functional>

class QItemSelectionModel;

// One navigation list's mouse press, shared with the list's host: the selection a press makes
// is committed once when the button goes up, and never when the press became a drag. The
// host skips selection changes while `isTracking`, sets `beganDragging` when it hands out the
// data of a drag, and applies the list's selection in `commitSelection`. A click on the row
// already chosen changes no selection: it is told to `chooseAgain`, when set.
class NavigationDragSelection {
public:
    bool isTracking = false;
    bool beganDragging = false;
    std::function<void()> commitSelection;
    std::function<void()> chooseAgain;

    // The list calls these around its own press handling; `pressed` is the row under the press.
    void pressBegan(const QItemSelectionModel& selection, const QModelIndex& pressed);
    // A drag puts the selection back as it was; otherwise a changed selection is committed.
    void pressEnded(QItemSelectionModel& selection);

private:
    QList<QPersistentModelIndex> m_before;
    bool m_pressedChosenRow = false;
};
