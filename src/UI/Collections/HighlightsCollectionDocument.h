#pragma once

#include "UI/Foundation/RuledDocumentView.h"

#include <vector>

class CollectionCard;

// The document of a collection's scroll area: the background and rules between the cards, and
// tells the cards whether they are on screen.
class HighlightsCollectionDocument : public RuledDocumentView {
    Q_OBJECT
public:
    using RuledDocumentView::RuledDocumentView;

    // The cards to keep told of their visibility, in display order.
    void setCards(std::vector<CollectionCard*> cards) { m_cards = std::move(cards); }
    // Marks the cards within `visible` (document coordinates), and one screen above and below
    // it, as on screen and every other card as off screen.
    void showVisible(const QRect& visible);

private:
    std::vector<CollectionCard*> m_cards;
};
