#pragma once

#include <QScrollArea>

class HighlightsCollectionDocument;

// The scroll area of a collection: a vertical scroller over a document its owner frames by
// hand. It reports a changed viewport so the owner arranges again, and keeps the document's
// cards told whether they are on screen as it scrolls.
class CollectionScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit CollectionScrollArea(QWidget* parent = nullptr);

    HighlightsCollectionDocument* document() const { return m_document; }
    // Tells the cards which of them are on screen now.
    void updateVisibleCards();
    // The viewport's width once the document is `documentHeight` tall: a scroll bar that such a
    // document brings in takes its width from the viewport, unless it overlays the content.
    int viewportWidthFor(qreal documentHeight) const;

Q_SIGNALS:
    void viewportResized();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HighlightsCollectionDocument* m_document;
};
