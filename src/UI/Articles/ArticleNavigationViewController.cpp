#include "UI/Articles/ArticleNavigationViewController.h"

#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/ArticleNavigationState.h"
#include "Support/NotificationNames.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

ArticleNavigationViewController::ArticleNavigationViewController(AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_list(new QListWidget)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        const auto& items = m_state.articleNavigation().items();
        if (row >= 0 && size_t(row) < items.size())
            m_state.setSelectedItemID(items[size_t(row)].id);
    });
    NotificationCenter::shared().observe(NotificationName::articleNavigationChanged, this, [this](QObject*) { reload(); });
    NotificationCenter::shared().observe(NotificationName::selectionChanged, this, [this](QObject*) { reload(); });
    reload();
}

void ArticleNavigationViewController::reload()
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    const std::optional<qint64> open = m_state.selectedItemID();
    const auto& items = m_state.articleNavigation().items();
    for (size_t row = 0; row < items.size(); ++row) {
        m_list->addItem(items[row].title);
        if (items[row].id == open)
            m_list->setCurrentRow(int(row));
    }
}
