#pragma once

#include <QWidget>
#include <vector>

class CollectionCard;

// The document of a collection's scroll area: paints the background and the separator rules
// its owner computes between the cards, and tells the cards whether they are on screen.
class HighlightsCollectionDocument : public QWidget {
    Q_OBJECT
public:
    explicit HighlightsCollectionDocument(QWidget* parent = nullptr);

    const std::vector<QRectF>& rules() const { return m_rules; }
    void setRules(std::vector<QRectF> rules);

    // The cards to keep told of their visibility, in display order.
    void setCards(std::vector<CollectionCard*> cards) { m_cards = std::move(cards); }
    // Marks the cards within `visible` (document coordinates), and one screen above and below
    // it, as on screen and every other card as off screen.
    void showVisible(const QRect& visible);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QRectF> m_rules;
    std::vector<CollectionCard*> m_cards;
};
