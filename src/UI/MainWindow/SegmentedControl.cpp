#include "UI/MainWindow/SegmentedControl.h"

#include "Support/Theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedControl::activated);
    setFont(Theme::ui(Theme::controlFontSize));
    applyColors();
}

void SegmentedControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void SegmentedControl::applyColors()
{
    // The style's own checked look is a shade of the button colour, lost in a dark palette.
    const QPalette colors = palette();
    const QString sheet = QStringLiteral("QToolButton { border: 1px solid %1; background: %2; color: %3; padding: 3px 12px; }"
                                         "QToolButton:checked { border-color: %4; background: %4; color: %5; }")
                              .arg(Theme::gray(6).resolve(colors).name(), Theme::gray(3).resolve(colors).name(),
                                  Theme::gray(12).resolve(colors).name(), colors.color(QPalette::Highlight).name(),
                                  colors.color(QPalette::HighlightedText).name());
    // Setting a sheet sends a palette change of its own: only a new sheet is set.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

QAbstractButton* SegmentedControl::append()
{
    auto* button = new QToolButton;
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Set on the segment itself: a style sheet gives children the application's font.
    button->setFont(font());
    m_group->addButton(button, count());
    layout()->addWidget(button);
    return button;
}

void SegmentedControl::addSegment(const QString& label)
{
    append()->setText(label);
}

void SegmentedControl::addSegment(const QIcon& icon, const QString& label)
{
    auto* button = static_cast<QToolButton*>(append());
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
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}
