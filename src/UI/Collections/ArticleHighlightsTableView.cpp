/*
 * Keeps a list of custom row widgets whose heights depend on their width. A list item is sized by
 * its size hint and not by the widget placed on it, so the hints are worked out when a row is
 * appended and again on each resize. Selection stays with the list's items and is copied to the
 * rows whenever it changes.
 */
#include "UI/Collections/ArticleHighlightsTableView.h"

#include "UI/Collections/ArticleHighlightRow.h"


ArticleHighlightsTableView::ArticleHighlightsTableView(QWidget* parent)
    : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSpacing(0);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAccessibleName(tr("Highlights in this article"));
    connect(this, &QListWidget::itemSelectionChanged, this, &ArticleHighlightsTableView::copySelectionToRows);
}

void ArticleHighlightsTableView::appendRow(qint64 id, ArticleHighlightRow* row)
{
    auto* item = new QListWidgetItem(this);
    item->setData(highlightIDRole, id);
    item->setSizeHint(QSize(viewport()->width(), row->heightForWidth(viewport()->width())));
    setItemWidget(item, row);
    row->setSelected(item->isSelected());
}

ArticleHighlightRow* ArticleHighlightsTableView::rowAt(int index) const
{
    // Null for an entry that has no row widget; the loops below skip such entries.
    return qobject_cast<ArticleHighlightRow*>(itemWidget(item(index)));
}

void ArticleHighlightsTableView::resizeEvent(QResizeEvent* event)
{
    QListWidget::resizeEvent(event);
    fitRowHeights();
}

void ArticleHighlightsTableView::fitRowHeights()
{
    // The viewport leaves out the scroll bar, so rows are measured at the width they really get.
    const int width = viewport()->width();
    for (int index = 0; index < count(); ++index) {
        if (ArticleHighlightRow* row = rowAt(index))
            item(index)->setSizeHint(QSize(width, row->heightForWidth(width)));
    }
}

void ArticleHighlightsTableView::copySelectionToRows()
{
    // The signal does not say which items changed, so every row is set again.
    for (int index = 0; index < count(); ++index) {
        if (ArticleHighlightRow* row = rowAt(index))
            row->setSelected(item(index)->isSelected());
    }
}
