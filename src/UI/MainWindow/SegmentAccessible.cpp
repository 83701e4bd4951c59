/*
 * Answers Qt's accessibility queries for segments and the control around them. Once the factory is
 * installed, Qt asks it for an interface by class name; state, name and presses then go straight
 * to the live button, so no copy can go stale.
 */
#include "UI/MainWindow/SegmentAccessible.h"

#include "UI/MainWindow/SegmentButton.h"
#include "UI/MainWindow/SegmentedControl.h"

#include <QAbstractButton>

namespace {

// Null tells Qt to go on looking, so other widgets keep their usual interfaces.
QAccessibleInterface* segmentedControlInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("SegmentButton"))
        return new SegmentAccessible(static_cast<SegmentButton*>(object));
    if (className == QLatin1String("SegmentedControl"))
        return new QAccessibleWidget(static_cast<SegmentedControl*>(object), QAccessible::Grouping);
    return nullptr;
}

} // namespace

SegmentAccessible::SegmentAccessible(QAbstractButton* segment)
    : QAccessibleWidget(segment, QAccessible::RadioButton)
{
}

QAbstractButton* SegmentAccessible::segment() const
{
    return static_cast<QAbstractButton*>(widget());
}

QAccessible::State SegmentAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = segment()->isChecked();
    return state;
}

QString SegmentAccessible::text(QAccessible::Text kind) const
{
    // The title's mnemonic mark isn't spoken: "&Web" is read as "Web".
    if (kind == QAccessible::Name && segment()->accessibleName().isEmpty())
        return QString(segment()->text()).remove(u'&');
    return QAccessibleWidget::text(kind);
}

QStringList SegmentAccessible::actionNames() const
{
    return QStringList {pressAction()} + QAccessibleWidget::actionNames();
}

void SegmentAccessible::doAction(const QString& action)
{
    // click() takes the same route as a mouse press, so the group's signal is sent too.
    if (action == pressAction() && segment()->isEnabled())
        segment()->click();
    else
        QAccessibleWidget::doAction(action);
}

void SegmentAccessible::installFactory()
{
    // A static initialiser runs once, however many segments are made.
    static const bool installed = [] {
        QAccessible::installFactory(&segmentedControlInterface);
        return true;
    }();
    Q_UNUSED(installed);
}
