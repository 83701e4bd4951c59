#include "UI/Sidebar/NavigationDragSelection.h"

#include <QItemSelectionModel>
#include <utility>

namespace {
QList<QPersistentModelIndex> navigationSelectedRows(const QItemSelectionModel& selection)
{
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& index : selection.selectedRows())
        rows.append(index);
    return rows;
}
} // namespace

void NavigationDragSelection::pressBegan(const QItemSelectionModel& selection, const QModelIndex& pressed)
{
    m_before = navigationSelectedRows(selection);
    m_pressedChosenRow = pressed.isValid() && m_before.contains(QPersistentModelIndex(pressed.siblingAtColumn(0)));
    isTracking = true;
    beganDragging = false;
}

void NavigationDragSelection::pressEnded(QItemSelectionModel& selection)
{
    if (beganDragging) {
        // A drop may have rebuilt the rows meanwhile; the host has then mirrored its state
        // already and the old rows no longer exist.
        const bool rowsSurvived = std::all_of(m_before.cbegin(), m_before.cend(),
            [](const QPersistentModelIndex& index) { return index.isValid(); });
        if (rowsSurvived) {
            QItemSelection before;
            for (const QPersistentModelIndex& index : std::as_const(m_before))
                before.select(index, index);
            selection.select(before, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // The arrow keys go on from the row that was chosen, not from the dragged one.
            if (!m_before.isEmpty())
                selection.setCurrentIndex(m_before.first(), QItemSelectionModel::NoUpdate);
        }
    }
    const bool changed = navigationSelectedRows(selection) != m_before;
    const bool pressedChosenRow = std::exchange(m_pressedChosenRow, false);
    isTracking = false;
    m_before.clear();
    if (beganDragging)
        return;
    if (changed) {
        if (commitSelection)
            commitSelection();
    } else if (pressedChosenRow && chooseAgain) {
        chooseAgain();
    }
}
