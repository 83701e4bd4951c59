/*
 * Turns the visible rectangle into on-screen flags: with 600 pixels showing from y 1000, cards
 * meeting 400 to 2200 are marked.
 */
#include "UI/Collections/HighlightsCollectionDocument.h"

#include "UI/Collections/CollectionCard.h"

void HighlightsCollectionDocument::showVisible(const QRect& visible)
{
    const QRect near = visible.adjusted(0, -visible.height(), 0, visible.height());
    for (CollectionCard* card : m_cards)
        card->setOnScreen(card->geometry().intersects(near));
}
