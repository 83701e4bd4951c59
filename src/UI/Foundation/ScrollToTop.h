#pragma once

class QAbstractScrollArea;

// Shows the top-left corner of the area's content at once, without animation. The content's
// top edge lands just below the area's viewport margins, never under them.
void scrollToTop(QAbstractScrollArea& area);
