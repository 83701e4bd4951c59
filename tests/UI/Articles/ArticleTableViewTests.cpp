#include "UI/Articles/ArticleTableView.h"

#include <QApplication>
#include <QScrollBar>
#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Rows of five heights, far from the view's first guess, that count how often they are
// measured.
class CountingRows : public QStyledItemDelegate {
public:
    static int heightOf(int row) { return 40 + (row % 5) * 30; }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        ++measured;
        return QSize(100, heightOf(index.row()));
    }
    mutable int measured = 0;
};

// Rows that only ever come in at the end, as pages of articles do.
class AppendedRows : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_count; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("Row %1").arg(index.row())) : QVariant();
    }
    void append(int count)
    {
        beginInsertRows(QModelIndex(), m_count, m_count + count - 1);
        m_count += count;
        endInsertRows();
    }

private:
    int m_count = 0;
};

class ArticleTableViewTest : public ::testing::Test {
protected:
    ArticleTableViewTest()
    {
        view.setModel(&model);
        view.setItemDelegate(&rows);
        view.resize(400, 300);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Lets the view finish any layout it put off.
    static void settle()
    {
        for (int turn = 0; turn < 12; ++turn)
            QCoreApplication::processEvents();
    }
    int topOf(int row) { return view.visualRect(model.index(row)).top(); }

    AppendedRows model;
    CountingRows rows;
    ArticleTableView view;
};

TEST_F(ArticleTableViewTest, AddingRowsMeasuresOnlyThoseNearTheScreen)
{
    model.append(400);
    settle();
    // A screen of 300 and one on either side: at most a dozen rows of 40 or more.
    EXPECT_LE(rows.measured, 24);
    view.verticalScrollBar()->setValue(2000);
    settle();
    rows.measured = 0;
    model.append(25);
    settle();
    // The rows added are far below the screen, and none of the list is measured again.
    EXPECT_LE(rows.measured, 2);
}

TEST_F(ArticleTableViewTest, RowsMeasuredAboveTheScreenKeepWhatIsShownInPlace)
{
    model.append(400);
    settle();
    view.scrollTo(model.index(200), QAbstractItemView::PositionAtTop);
    settle();
    EXPECT_EQ(topOf(200), 0);
    EXPECT_EQ(view.indexAt(QPoint(10, 1)).row(), 200);
    // Scrolling up a screen at a time, each row found is where its measured neighbours put it.
    for (int step = 0; step < 3; ++step) {
        const int before = topOf(200);
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 100);
        settle();
        EXPECT_EQ(topOf(200), before + 100) << step;
    }
    for (int row = 195; row < 205; ++row) {
        EXPECT_EQ(view.visualRect(model.index(row)).height(), CountingRows::heightOf(row)) << row;
        EXPECT_EQ(topOf(row + 1), topOf(row) + CountingRows::heightOf(row)) << row;
    }
}

TEST_F(ArticleTableViewTest, KeysAndClicksSelectTheRowsShown)
{
    model.append(50);
    settle();
    view.setFocus();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(2)).center());
    EXPECT_EQ(view.selectedRow(), 2);
    struct Step {
        Qt::Key key;
        int row;
    };
    for (const Step& step : { Step { Qt::Key_Down, 3 }, Step { Qt::Key_Up, 2 }, Step { Qt::Key_End, 49 },
             Step { Qt::Key_Home, 0 }, Step { Qt::Key_PageDown, 3 } }) {
        QTest::keyClick(&view, step.key);
        settle();
        EXPECT_EQ(view.selectedRow(), step.row) << step.key;
        EXPECT_TRUE(view.viewport()->rect().intersects(view.visualRect(model.index(step.row)))) << step.key;
    }
}

} // namespace
