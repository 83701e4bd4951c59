#pragma once

#include "UI/Sidebar/NavigationItemView.h"

#include <QListView>

// A one-column navigation list (the feed filter pane) whose mouse selection is committed on
// release. Rows that are not enabled ignore clicks and are skipped by the arrow keys.
class NavigationTableView : public NavigationItemView<QListView> {
    Q_OBJECT
public:
    explicit NavigationTableView(QWidget* parent = nullptr);
};
