/*
 * Puts a list view on top of a new plan model and its painting delegate, and fixes the list's
 * height from the row count. A pick travels from the model's callback to this view's own, carrying
 * the full map of choices. The height is taken once, at construction.
 */
#include "UI/Subscriptions/FolderChannelPlanView.h"

#include "UI/Subscriptions/FolderChannelPlanDelegate.h"
#include "UI/Subscriptions/FolderChannelPlanModel.h"

#include <QListView>
#include <QVBoxLayout>

FolderChannelPlanView::FolderChannelPlanView(OPMLPreview preview, OPMLFolderChoices choices, int maxHeight, QWidget* parent)
    : QWidget(parent)
    , m_model(new FolderChannelPlanModel(std::move(preview), std::move(choices), this))
    , m_list(new QListView)
{
    // Reads onChange at the time of the call, since the owner can set it only after this
    // constructor has returned.
    m_model->onChange = [this](const OPMLFolderChoices& chosen) {
        if (onChange)
            onChange(chosen);
    };
    auto* delegate = new FolderChannelPlanDelegate(*m_model, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(delegate);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAccessibleName(tr("Folders and their destinations"));
    // Every row is as tall as the first: the plan's height is known without laying rows out.
    const int rows = m_model->rowCount();
    QStyleOptionViewItem option;
    option.font = m_list->font();
    // An empty plan has no first row to measure and gets height 0. Eight rows of 40 make 320,
    // which a cap of 300 cuts to 300.
    const int rowHeight = rows > 0 ? delegate->sizeHint(option, m_model->index(0)).height() : 0;
    m_list->setFixedHeight(std::min(rows * rowHeight, maxHeight));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list was made without a parent; the layout gives it one.
    layout->addWidget(m_list);
}

const OPMLFolderChoices& FolderChannelPlanView::choices() const
{
    return m_model->choices();
}
