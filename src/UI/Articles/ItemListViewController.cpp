#include "UI/Articles/ItemListViewController.h"

#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/NotificationNames.h"

#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

ItemListViewController::ItemListViewController(AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_tableView(new QListView)
    , m_titles(new QStringListModel(this))
{
    m_tableView->setModel(m_titles);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setUniformItemSizes(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);

    connect(m_tableView, &QListView::activated, this, [this](const QModelIndex& index) { openRow(index.row()); });
    NotificationCenter::shared().observe(NotificationName::itemsChanged, this, [this](QObject*) { reload(); });
    reload();
}

void ItemListViewController::reload()
{
    QStringList titles;
    for (const FeedItem& item : m_state.items())
        titles.append(item.title);
    m_titles->setStringList(titles);
}

void ItemListViewController::openRow(int row)
{
    const auto& items = m_state.items();
    if (row >= 0 && size_t(row) < items.size())
        m_state.openArticle(items[size_t(row)]);
}
