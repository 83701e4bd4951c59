#include "UI/Sidebar/NavigationTableView.h"

NavigationTableView::NavigationTableView(QWidget* parent)
    : NavigationItemView<QListView>(parent)
{
    // Every row is one cell of the same height: the list need not measure thousands of them.
    setUniformItemSizes(true);
}
