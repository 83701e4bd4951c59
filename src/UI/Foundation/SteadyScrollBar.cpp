/*
 * Each paint records a snapshot of what the bar looks like, and later range or step changes are
 * compared with it. When the two match, the base class is not told of the change, and so schedules
 * no repaint.
 */
#include "UI/Foundation/SteadyScrollBar.h"

#include <QStyleOptionSlider>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    // The option carries the new range and position already, so the rectangles are those the next
    // paint would use.
    initStyleOption(&option);
    Look seen;
    constexpr std::array<QStyle::SubControl, 8> parts { QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine,
        QStyle::SC_ScrollBarAddPage, QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarFirst, QStyle::SC_ScrollBarLast,
        QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarGroove };
    for (size_t part = 0; part < parts.size(); ++part)
        seen.parts[part] = style()->subControlRect(QStyle::CC_ScrollBar, &option, parts[part], this);
    seen.state = option.state;
    seen.empty = option.minimum == option.maximum;
    // At position 1000, a maximum growing from 1000 to 1500 clears atEnd.
    seen.atStart = option.sliderPosition == option.minimum;
    seen.atEnd = option.sliderPosition == option.maximum;
    return seen;
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    // A moved value always draws; a new range or step only when the bar now looks different.
    if (change != SliderValueChange && m_hasPainted && look() == m_painted)
        return;
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event)
{
    // Only a paint renews the snapshot, so a run of skipped changes is still measured against what
    // is on screen.
    m_painted = look();
    m_hasPainted = true;
    QScrollBar::paintEvent(event);
}
