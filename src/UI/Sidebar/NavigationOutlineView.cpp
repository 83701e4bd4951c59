/*
 * Adds nothing to the NavigationItemView template but its QTreeView base.
 */
#include "UI/Sidebar/NavigationOutlineView.h"

NavigationOutlineView::NavigationOutlineView(QWidget* parent)
    : NavigationItemView<QTreeView>(parent)
{
}
