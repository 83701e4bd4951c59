#include "UI/FrontPage/FrontPageViewController.h"

#include "UI/Articles/ItemListViewController.h"

#include <QListView>
#include <QVBoxLayout>

FrontPageViewController::FrontPageViewController(AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_list(new ItemListViewController(state))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

void FrontPageViewController::focusContent()
{
    m_list->tableView()->setFocus(Qt::OtherFocusReason);
}
