/*
 * Builds a row of segments on an exclusive button group. A segment's index is its id in that
 * group, so selection, lookup and the `activated` signal all go through the group and no separate
 * list is kept.
 */
#include "UI/MainWindow/SegmentedControl.h"

#include "Support/Theme.h"
#include "UI/MainWindow/SegmentButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    // idClicked follows clicks, not setChecked(), which keeps setSelectedSegment() silent.
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::activated);
    setFont(Theme::ui(Theme::controlFontSize));
}

QAbstractButton* SegmentedControl::append()
{
    auto* button = new SegmentButton;
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // count() is read before the button joins, so ids run 0, 1, 2 in order of adding.
    m_group->addButton(button, count());
    layout()->addWidget(button);
    applyWidthPolicy(button);
    return button;
}

void SegmentedControl::setEqualSegmentWidths()
{
    m_equalWidths = true;
    for (QAbstractButton* button : m_group->buttons())
        applyWidthPolicy(button);
}

void SegmentedControl::applyWidthPolicy(QAbstractButton* button) const
{
    if (!m_equalWidths)
        return;
    // Equal stretch with the titles' widths ignored: the layout divides the width evenly.
    button->setSizePolicy(QSizePolicy::Ignored, button->sizePolicy().verticalPolicy());
    // The cast holds because the constructor installs a QHBoxLayout; the button must already be in
    // it, as append() ensures.
    static_cast<QHBoxLayout*>(layout())->setStretchFactor(button, 1);
}

void SegmentedControl::addSegment(const QString& label)
{
    append()->setText(label);
}

void SegmentedControl::addSegment(const QIcon& icon, const QString& label)
{
    auto* button = static_cast<SegmentButton*>(append());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(icon);
    button->setAccessibleName(label);
}

int SegmentedControl::count() const
{
    return int(m_group->buttons().size());
}

QAbstractButton* SegmentedControl::segment(int index) const
{
    return m_group->button(index);
}

int SegmentedControl::selectedSegment() const
{
    return m_group->checkedId();
}

void SegmentedControl::setSelectedSegment(int index)
{
    // An index without a segment is ignored and the selection stays. Checking one segment unchecks
    // the previous one through the exclusive group.
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}
