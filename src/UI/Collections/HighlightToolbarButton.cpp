#include "UI/Collections/HighlightToolbarButton.h"

#include "Support/Theme.h"
#include "UI/Foundation/TemplateIconEngine.h"

#include <QHBoxLayout>
#include <QToolButton>

HighlightToolbarButton::HighlightToolbarButton(QWidget* parent)
    : QWidget(parent)
    , m_button(new QToolButton)
{
    m_button->setIcon(TemplateIconEngine::icon(AppIcon::highlight, Theme::gray(11)));
    m_button->setIconSize(QSize(18, 18));
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setAutoRaise(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    setCount(0);
}

void HighlightToolbarButton::setCount(int count)
{
    m_count = count;
    m_button->setText(count > 0 ? QString::number(count) : QString());
    const QString text = count == 1 ? tr("1 highlight") : tr("%1 highlights").arg(count);
    m_button->setAccessibleName(text);
    m_button->setToolTip(text);
}
