/*
 * Builds a sheet from top to bottom as nested box layouts, with the gaps added as explicit spacing
 * items. The frame's own spacing is zero, so the metrics alone set the distance between sections.
 * The last step decides whether the sheet has a fixed height or follows its content.
 */
#include "UI/Foundation/SheetFrame.h"

#include "UI/Foundation/SheetEdge.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>

namespace {

// Without an icon the titles column is the header itself; with one, it becomes the stretching part
// of a row.
QLayout* header(const SheetFrame::Parts& parts, int underTitle)
{
    auto* titles = new QVBoxLayout;
    titles->setSpacing(underTitle);
    titles->addWidget(parts.title);
    if (parts.subtitle)
        titles->addWidget(parts.subtitle);
    if (!parts.icon)
        return titles;
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(parts.icon, 0, Qt::AlignVCenter);
    row->addLayout(titles, 1);
    return row;
}

QLayout* bottomRow(const SheetFrame::Parts& parts)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (QWidget* control : parts.leading)
        row->addWidget(control);
    // The stretch takes the free width, which keeps the leading controls left and the buttons
    // right even when either list is empty.
    row->addStretch(1);
    for (QWidget* button : parts.buttons)
        row->addWidget(button);
    return row;
}

} // namespace

SheetFrame::SheetFrame(QDialog* sheet, const Parts& parts, const Metrics& metrics)
    : QVBoxLayout(sheet)
{
    // Against a dark window behind it, only the edge tells where the sheet ends.
    new SheetEdge(sheet);
    setContentsMargins(sideMargin, sideMargin, sideMargin, metrics.bottomMargin);
    setSpacing(0);
    addLayout(header(parts, metrics.underTitle));
    addSpacing(metrics.aboveBody);

    // The spacing of a box is left out beside a hidden widget: a hidden error line takes no room.
    auto* content = new QVBoxLayout;
    content->setSpacing(metrics.aboveError);
    // With a fixed height, the stretch here and on the content layout gives spare room to the
    // body.
    content->addWidget(parts.body, 1);
    if (parts.error)
        content->addWidget(parts.error);
    addLayout(content, 1);

    addSpacing(metrics.aboveButtons);
    if (metrics.ruled) {
        auto* rule = new QFrame;
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        addWidget(rule);
        addSpacing(metrics.aboveButtons);
    }
    addLayout(bottomRow(parts));

    if (metrics.height > 0) {
        sheet->setFixedSize(metrics.width, metrics.height);
    } else {
        // The strut sets a least width inside the margins: a width of 400 leaves 400 - 2 * 24 =
        // 352. The size constraint then keeps the sheet at its size hint, so it resizes as content
        // shows or hides.
        addStrut(metrics.width - 2 * sideMargin);
        setSizeConstraint(QLayout::SetFixedSize);
    }
}
