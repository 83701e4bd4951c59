#include "UI/Sidebar/NavigationTableView.h"

NavigationTableView::NavigationTableView(QWidget* parent)
    : NavigationItemView<QListView>(parent)
{
}
