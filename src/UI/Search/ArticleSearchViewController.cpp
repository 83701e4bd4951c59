#include "UI/Search/ArticleSearchViewController.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

ArticleSearchViewController::ArticleSearchViewController(QWidget* parent)
    : QDialog(parent)
    , m_field(new QLineEdit)
{
    setWindowTitle(tr("Search Quenlark"));
    setWindowModality(Qt::WindowModal);
    m_field->setPlaceholderText(tr("Search Quenlark…"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &ArticleSearchViewController::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_field);
    layout->addWidget(buttons);
}

void ArticleSearchViewController::stop()
{
    // The sheet starts no work of its own yet.
}

void ArticleSearchViewController::reject()
{
    QDialog::reject();
    if (onClose)
        onClose(true);
}
