/*
 * Sets up the scroller around its document and turns each scroll movement into a visible rectangle
 * for the cards. A resize is only announced by a signal, leaving the new arrangement to whoever
 * listens.
 */
#include "UI/Collections/CollectionScrollArea.h"

#include "UI/Collections/HighlightsCollectionDocument.h"
#include "UI/Foundation/SteadyScrollBar.h"

#include <QStyle>

CollectionScrollArea::CollectionScrollArea(QWidget* parent)
    : QScrollArea(parent)
    , m_document(new HighlightsCollectionDocument)
{
    setFrameShape(QFrame::NoFrame);
    // Installed before the connection below, because setVerticalScrollBar() deletes the bar it
    // replaces and its connections with it.
    setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical));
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

int CollectionScrollArea::viewportWidthFor(qreal documentHeight) const
{
    const QScrollBar* bar = verticalScrollBar();
    const int width = viewport()->width();
    // A bar already showing has taken its width from the viewport, so subtracting it again would
    // count it twice.
    if (bar->isVisibleTo(this) || verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded
        || documentHeight <= viewport()->height() || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar))
        return width;
    return width - bar->sizeHint().width();
}

void CollectionScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    Q_EMIT viewportResized();
}
