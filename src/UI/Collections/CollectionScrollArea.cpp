#include "UI/Collections/CollectionScrollArea.h"

#include "UI/Collections/CollectionScrollBar.h"
#include "UI/Collections/HighlightsCollectionDocument.h"

CollectionScrollArea::CollectionScrollArea(QWidget* parent)
    : QScrollArea(parent)
    , m_document(new HighlightsCollectionDocument)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBar(new CollectionScrollBar);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    setWidget(m_document);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CollectionScrollArea::updateVisibleCards);
}

void CollectionScrollArea::updateVisibleCards()
{
    m_document->showVisible(QRect(QPoint(0, verticalScrollBar()->value()), viewport()->size()));
}

void CollectionScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    Q_EMIT viewportResized();
}
