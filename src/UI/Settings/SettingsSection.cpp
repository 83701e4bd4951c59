/*
 * Assembles a settings group from widgets that are built beforehand, usually by the static row and
 * content helpers, and stacks heading, filled box and footnote in one column. A single side inset
 * lines up heading, rows, separators and footnote, and the width left between the insets bounds
 * the wrapped text. The helpers return widgets without a parent; they gain an owner when a
 * section's layout takes them, and until then the caller holds them.
 */
#include "UI/Settings/SettingsSection.h"

#include "Support/DynamicColor.h"
#include "UI/Settings/SettingsBox.h"
#include "UI/Settings/SettingsLabels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int inset = 16;
// The width left for text inside a group: 540 - 2 * 16 = 508.
constexpr int wrapWidth = SettingsSection::groupWidth - 2 * inset;

// `view` alone, with space on its left and right.
QWidget* inset16(QWidget* view)
{
    auto* wrapper = new QWidget;
    auto* layout = new QHBoxLayout(wrapper);
    layout->setContentsMargins(inset, 0, inset, 0);
    layout->addWidget(view);
    return wrapper;
}

QWidget* separator()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain line is drawn in the widget's foreground role, so this takes its colour from the
    // palette instead of fixing one.
    line->setForegroundRole(QPalette::Mid);
    line->setFixedHeight(1);
    return inset16(line);
}

} // namespace

SettingsSection::SettingsSection(const std::optional<QString>& title, const QList<QWidget*>& rows,
    const std::optional<QString>& footer, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (title) {
        QLabel* heading = SettingsLabels::plain(*title);
        SettingsLabels::makeSemibold(*heading);
        layout->addWidget(inset16(heading));
    }
    auto* box = new SettingsBox(fill());
    box->setFixedWidth(groupWidth);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    for (qsizetype index = 0; index < rows.size(); ++index) {
        // The line goes before each row but the first: three rows get two separators, and a single
        // row gets none.
        if (index > 0)
            inner->addWidget(separator());
        inner->addWidget(rows.at(index));
    }
    layout->addWidget(box);
    if (footer) {
        QLabel* note = SettingsLabels::secondary(*footer);
        SettingsLabels::makeSmall(*note);
        note->setWordWrap(true);
        note->setMaximumWidth(wrapWidth);
        layout->addWidget(inset16(note));
    }
    setFixedWidth(groupWidth);
}

const DynamicColor& SettingsSection::fill()
{
    // Built on the first call and kept, so the returned reference stays valid. The alphas round to
    // 10 and 13 out of 255.
    static const DynamicColor color(QStringLiteral("settingsGroupFill"), QColor(0, 0, 0, qRound(0.04 * 255)),
        QColor(255, 255, 255, qRound(0.05 * 255)));
    return color;
}

QWidget* SettingsSection::row(const QString& title, const std::optional<QString>& detail, QWidget* control)
{
    auto* row = new QWidget;
    row->setMinimumHeight(44);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(inset, 10, inset, 10);
    layout->setSpacing(24);

    auto* labels = new QVBoxLayout;
    labels->setSpacing(3);
    labels->addWidget(SettingsLabels::plain(title));
    int controlWidth = 0;
    // The larger of the two hints is taken because a layout does not shrink a widget below its
    // minimum hint, even when its preferred width is smaller.
    if (control)
        controlWidth = std::max(control->sizeHint().width(), control->minimumSizeHint().width());
    if (detail) {
        QLabel* note = SettingsLabels::secondary(*detail);
        SettingsLabels::makeSmall(*note);
        note->setWordWrap(true);
        // The 24 is the row's spacing set above and must change with it. Beside a control 100 wide
        // the detail wraps at 508 - 124 = 384.
        note->setMaximumWidth(controlWidth > 0 ? wrapWidth - (24 + controlWidth) : wrapWidth);
        labels->addWidget(note);
    }
    layout->addLayout(labels, 1);
    if (control) {
        if (control->accessibleName().isEmpty())
            control->setAccessibleName(title);
        // Keeps the control at its preferred size, so that the labels take the spare width and the
        // wrap width worked out above holds.
        control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        layout->addWidget(control, 0, Qt::AlignVCenter);
    }
    return row;
}

QWidget* SettingsSection::content(const std::optional<QString>& caption, QWidget* view)
{
    auto* block = new QWidget;
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(inset, 12, inset, 14);
    layout->setSpacing(10);
    if (caption)
        layout->addWidget(SettingsLabels::secondary(*caption));
    // Aligned left, the view keeps its own width instead of being stretched across the block.
    layout->addWidget(view, 0, Qt::AlignLeft);
    return block;
}
