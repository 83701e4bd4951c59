/*
 * Gives the splitter its own handles and line colour, and repaints those handles when the palette
 * changes.
 */
#include "UI/MainWindow/FeedContentSplitView.h"

#include "Support/DynamicColor.h"
#include "Support/Theme.h"
#include "UI/MainWindow/FeedContentSplitHandle.h"

#include <QEvent>

FeedContentSplitView::FeedContentSplitView(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
{
    // Only one pixel is taken from the panes in the layout.
    setHandleWidth(1);
}

QColor FeedContentSplitView::dividerColor() const
{
    if (DynamicColor::isDark(palette()))
        return Theme::gray(4).resolve(palette());
    return palette().color(QPalette::Mid);
}

QSplitterHandle* FeedContentSplitView::createHandle()
{
    return new FeedContentSplitHandle(orientation(), this);
}

void FeedContentSplitView::changeEvent(QEvent* event)
{
    QSplitter::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Index 0 is the handle QSplitter keeps hidden, so updating it draws nothing.
        for (int i = 0; i < count(); ++i)
            handle(i)->update();
    }
}
