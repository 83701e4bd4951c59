#include "UI/Collections/RelatedBookmarksViewController.h"

#include <QLabel>
#include <QVBoxLayout>

RelatedBookmarksViewController::RelatedBookmarksViewController(QWidget* parent)
    : QWidget(parent)
    , m_status(new QLabel(tr("Related bookmarks")))
{
    m_status->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
}

void RelatedBookmarksViewController::show(const std::optional<QString>& slug)
{
    m_slug = slug;
}
