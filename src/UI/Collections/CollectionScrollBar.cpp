#include "UI/Collections/CollectionScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

CollectionScrollBar::CollectionScrollBar(QWidget* parent)
    : QScrollBar(Qt::Vertical, parent)
{
}

CollectionScrollBar::Look CollectionScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return { style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
        value() == minimum(), value() == maximum() };
}

void CollectionScrollBar::sliderChange(SliderChange change)
{
    // Anything painted since shows the bar as it is now, and an update already asked for will.
    if (change == SliderRangeChange && m_hasPainted && look() == m_painted)
        return;
    QScrollBar::sliderChange(change);
}

void CollectionScrollBar::paintEvent(QPaintEvent* event)
{
    m_painted = look();
    m_hasPainted = true;
    QScrollBar::paintEvent(event);
}
