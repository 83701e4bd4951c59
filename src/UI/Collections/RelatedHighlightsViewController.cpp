#include "UI/Collections/RelatedHighlightsViewController.h"

#include <QLabel>
#include <QVBoxLayout>

RelatedHighlightsViewController::RelatedHighlightsViewController(QWidget* parent)
    : QWidget(parent)
    , m_status(new QLabel(tr("Related highlights")))
{
    m_status->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
}

void RelatedHighlightsViewController::show(std::optional<qint64> itemID)
{
    m_itemID = itemID;
}
