/*
 * Checks when a press in the navigation list turns into a committed selection and when it turns
 * into a drag. Synthetic mouse and key events go to a real NavigationTableView, whose
 * navigationDrag state is shared with the model and the fixture. The model marks a drag as begun
 * when it hands out data, the view calls commitSelection, and the fixture records commits apart
 * from changes made outside a press. A drag runner that only counts takes the place of a real
 * drag.
 */
#include "UI/Sidebar/NavigationTableView.h"

#include <QApplication>
#include <QMimeData>
#include <QStringListModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A host as the feed filter pane is one: rows that hand out drag data (and say so on the
// list), a selection applied at once outside a press, and a count of what it applied.
class DragHostModel : public QStringListModel {
public:
    explicit DragHostModel(NavigationTableView& view)
        : QStringListModel({ QStringLiteral("All"), QStringLiteral("One"), QStringLiteral("Two") })
        , m_view(view)
    {
    }

    // Qt starts no drag when this returns null, so a refusal must leave beganDragging alone: the
    // press is then still a click. Otherwise the flag is set before the data goes back, so it is
    // already true when the drag runs.
    QMimeData* mimeData(const QModelIndexList& indexes) const override
    {
        if (refuseDrags)
            return nullptr;
        m_view.navigationDrag.beganDragging = true;
        return QStringListModel::mimeData(indexes);
    }

    bool refuseDrags = false;

private:
    NavigationTableView& m_view;
};

class NavigationDragSelectionTest : public ::testing::Test {
protected:
    // The order matters: setModel gives the view a new selection model, so the connection has to
    // come after it. The exposure check is an EXPECT because ASSERT macros cannot be used in a
    // constructor.
    NavigationDragSelectionTest()
        : model(view)
    {
        view.setModel(&model);
        view.navigationDrag.commitSelection = [this] { commits.push_back(selectedRow()); };
        QObject::connect(view.selectionModel(), &QItemSelectionModel::selectionChanged, [this] {
            // Changes made during a press are left out here, as those are settled on release
            // through commitSelection.
            if (!view.navigationDrag.isTracking)
                immediate.push_back(selectedRow());
        });
        view.setDragRunner([this](QDrag&) { ++drags; });
        view.resize(200, 300);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Returns -1 when nothing is selected.
    int selectedRow() const
    {
        const QModelIndexList rows = view.selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    // visualRect answers in viewport coordinates, which is why the mouse events are sent to the
    // viewport and not to the view.
    QPoint pointOf(int row) const { return view.visualRect(model.index(row)).center(); }

    // Changes the selection but not the current index, and it happens outside a press, so it can
    // add an entry to `immediate`.
    void select(int row) { view.selectionModel()->select(model.index(row), QItemSelectionModel::ClearAndSelect); }

    // Presses on `row`, moves far enough to start a drag and lets go.
    void drag(int row)
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, pointOf(row));
        // Qt's item views enter the dragging state on one move and start the drag on a following
        // one, hence two moves.
        QTest::mouseMove(view.viewport(), pointOf(row) + QPoint(0, 40));
        QTest::mouseMove(view.viewport(), pointOf(row) + QPoint(0, 80));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, pointOf(row) + QPoint(0, 80));
    }

    NavigationTableView view;
    // Declared after `view` because its constructor binds a reference to it.
    DragHostModel model;
    std::vector<int> commits;
    std::vector<int> immediate;
    int drags = 0;
};

TEST_F(NavigationDragSelectionTest, AClickCommitsOnceOnReleaseAndNotForTheSelectedRow)
{
    select(0);
    immediate.clear();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, pointOf(1));
    EXPECT_TRUE(view.navigationDrag.isTracking);
    EXPECT_TRUE(commits.empty());
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, pointOf(1));
    EXPECT_FALSE(view.navigationDrag.isTracking);
    EXPECT_EQ(commits, std::vector<int> { 1 });
    EXPECT_TRUE(immediate.empty()) << "the change during the press is not applied at once";

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, pointOf(1));
    EXPECT_EQ(commits, std::vector<int> { 1 }) << "clicking the selected row commits nothing";
}

TEST_F(NavigationDragSelectionTest, ADragLeavesTheSelectionAsItWasAndCommitsNothing)
{
    // Row 1 is the selected row and row 2 is another one, whose press has to be undone. `drags` is
    // never reset, so it reads 1 after the first pass and 2 after the second, equal to `from`.
    for (int from : { 1, 2 }) {
        select(1);
        commits.clear();
        drag(from);
        EXPECT_EQ(drags, from) << "row " << from;
        EXPECT_EQ(selectedRow(), 1) << "row " << from;
        EXPECT_EQ(view.currentIndex().row(), 1) << "row " << from;
        EXPECT_TRUE(commits.empty()) << "row " << from;
        EXPECT_FALSE(view.navigationDrag.isTracking);
    }
}

TEST_F(NavigationDragSelectionTest, ARefusedDragIsAClick)
{
    model.refuseDrags = true;
    select(0);
    drag(2);
    EXPECT_EQ(drags, 0);
    // Row 2 is committed although the button is released 80 below it: the pressed row counts.
    EXPECT_EQ(commits, std::vector<int> { 2 });
}

TEST_F(NavigationDragSelectionTest, ARightPressSelectsNothing)
{
    select(0);
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, pointOf(2));
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_TRUE(commits.empty());
}

TEST_F(NavigationDragSelectionTest, ArrowKeysApplyAtOnce)
{
    select(0);
    // The arrow key moves on from the current index, which select does not set. Both calls may
    // record a change, so `immediate` is cleared afterwards.
    view.setCurrentIndex(model.index(0));
    immediate.clear();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(immediate, std::vector<int> { 1 });
    EXPECT_TRUE(commits.empty());
}

} // namespace
