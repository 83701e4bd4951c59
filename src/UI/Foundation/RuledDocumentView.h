#pragma once

#include <QRectF>
#include <QWidget>
#include <vector>

// The document of a scroll area of cards: paints the background and the thin rules its owner
// computes between the cards. It grows at its bottom as cards are added, and only what changes
// is repainted: a new height repaints what it adds, new rules the span of those that changed,
// so the cards on screen are left alone by a change far from them.
class RuledDocumentView : public QWidget {
    Q_OBJECT
public:
    explicit RuledDocumentView(QWidget* parent = nullptr);

    // In the view's coordinates.
    const std::vector<QRectF>& rules() const { return m_rules; }
    void setRules(std::vector<QRectF> rules);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QRectF> m_rules;
};
