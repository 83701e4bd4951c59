/*
 * Sets each scroll bar to its own minimum, which need not be zero.
 */
#include "UI/Foundation/ScrollToTop.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

void scrollToTop(QAbstractScrollArea& area)
{
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->minimum());
    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->minimum());
}
