#include "UI/Collections/CollectionScrollArea.h"

#include "UI/Collections/HighlightsCollectionDocument.h"

#include <QScrollBar>

CollectionScrollArea::CollectionScrollArea(QWidget* parent)
    : QScrollArea(parent)
    , m_document(new HighlightsCollectionDocument)
{
    setFrameShape(QFrame::NoFrame);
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
