/*
 * Shows one message in a plain-text label, with a retry button beside it for failures. Both
 * setters replace the text and settle the button's visibility, so a later message takes an earlier
 * failure's button away with it.
 */
#include "UI/Collections/CollectionStatusBar.h"

#include "Support/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CollectionStatusBar::CollectionStatusBar(int fontSize, const QString& retryTitle, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel)
    , m_retry(new QPushButton(retryTitle.isEmpty() ? tr("Retry") : retryTitle))
{
    // Plain text keeps markup inside a message from being interpreted.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setFont(Theme::ui(fontSize));
    m_retry->hide();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_retry, 0, Qt::AlignVCenter);
    connect(m_retry, &QPushButton::clicked, this, &CollectionStatusBar::retryRequested);
    hide();
}

void CollectionStatusBar::showMessage(const QString& text)
{
    m_label->setText(text);
    m_retry->hide();
    setHidden(text.isEmpty());
}

void CollectionStatusBar::showFailure(const QString& text)
{
    m_label->setText(text);
    m_retry->show();
    // Unlike showMessage(), empty text still shows the bar, with the button alone.
    show();
}

QString CollectionStatusBar::text() const
{
    return m_label->text();
}
