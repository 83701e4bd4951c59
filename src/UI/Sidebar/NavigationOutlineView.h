#pragma once

#include "UI/Sidebar/NavigationItemView.h"

#include <QTreeView>

// The sidebar's outline: a tree whose mouse selection is committed on release.
class NavigationOutlineView : public NavigationItemView<QTreeView> {
    Q_OBJECT
public:
    explicit NavigationOutlineView(QWidget* parent = nullptr);
};
