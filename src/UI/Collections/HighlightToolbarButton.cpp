/*
 * Keeps an icon button and a count badge in step with one number. setCount is the path by which
 * the count reaches the texts, the tooltip and the badge, and it ends in place, which fits the
 * badge to its current size hint; a resize runs the same placement.
 */
#include "UI/Collections/HighlightToolbarButton.h"

#include "Support/Theme.h"
#include "UI/Collections/HighlightCountBadge.h"
#include "UI/Foundation/TemplateIconEngine.h"

#include <QToolButton>

HighlightToolbarButton::HighlightToolbarButton(QWidget* parent)
    : QWidget(parent)
    , m_button(new QToolButton(this))
    , m_badge(new HighlightCountBadge(this))
{
    m_button->setIcon(TemplateIconEngine::icon(AppIcon::highlight, Theme::gray(11)));
    m_button->setIconSize(QSize(18, 18));
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_button->setAutoRaise(true);
    // The focus given to the item (back from the popover, say) lands on the button.
    setFocusProxy(m_button);
    m_badge->hide();
    // Raised because the two overlap: in the 48-pixel width the button spans 4 to 44, while the
    // badge ends at the right edge.
    m_badge->raise();
    setFixedSize(48, 40);
    setCount(0);
}

void HighlightToolbarButton::setCount(int count)
{
    m_count = count;
    const QString noun = count == 1 ? tr("highlight") : tr("highlights");
    // 1 gives "1 saved highlight", 3 gives "3 saved highlights". At zero the description still
    // states the number, while the name and tooltip leave it out.
    const QString saved = QString::number(count) + tr(" saved ") + noun;
    m_button->setAccessibleName(count <= 0 ? tr("Article Highlights") : tr("Article Highlights, ") + saved);
    m_button->setAccessibleDescription(saved);
    m_button->setToolTip(count <= 0 ? tr("Show article highlights and notes") : tr("Show ") + saved);
    m_badge->setCount(count);
    m_badge->setHidden(count <= 0);
    place();
}

void HighlightToolbarButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void HighlightToolbarButton::place()
{
    m_button->setGeometry(rect().adjusted(4, 0, -4, 0));
    const QSize badge = m_badge->sizeHint();
    // Flush with the top and right edges; a wider count grows to the left.
    m_badge->setGeometry(width() - badge.width(), 0, badge.width(), badge.height());
}
