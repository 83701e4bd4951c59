#pragma once

#include <QAccessibleWidget>

class QAbstractButton;

// How assistive technology sees a segment of a segmented control: a radio button of the group
// the control forms, checked while selected, named by its title or its accessible name, pressed
// by its default action. (A checkable tool button would read as a check box of its own.)
class SegmentAccessible final : public QAccessibleWidget {
public:
    explicit SegmentAccessible(QAbstractButton* segment);

    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

    // Installed once, when the first segment is made: the segments, and the controls that hold
    // them as one group.
    static void installFactory();

private:
    QAbstractButton* segment() const;
};
