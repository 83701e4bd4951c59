#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QIcon;

// A row of joined buttons of which exactly one is selected, as the toolbar's view switches use
// them, in the control font. The selected segment takes the accent colour in light and dark
// appearance alike. `activated` is sent only when the person picks a segment.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    // Adds a segment titled `label`, or showing `icon` with `label` as its accessible name.
    void addSegment(const QString& label);
    void addSegment(const QIcon& icon, const QString& label);

    int count() const;
    QAbstractButton* segment(int index) const;
    // -1 when none is selected.
    int selectedSegment() const;
    void setSelectedSegment(int index);
    // Shares the control's whole width equally among the segments, those added later too,
    // instead of giving each its title's width.
    void setEqualSegmentWidths();

Q_SIGNALS:
    void activated(int index);

private:
    QAbstractButton* append();

    void applyWidthPolicy(QAbstractButton* button) const;

    QButtonGroup* m_group;
    bool m_equalWidths = false;
};
