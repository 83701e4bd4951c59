#include "UI/Collections/HighlightsCollectionDocument.h"

#include "Support/Theme.h"
#include "UI/Collections/CollectionCard.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

HighlightsCollectionDocument::HighlightsCollectionDocument(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The document grows at its bottom as pages arrive: a new height repaints only what it
    // adds, not the cards on screen. What changes inside it repaints itself (the rules, the
    // cards as they lay out again).
    setAttribute(Qt::WA_StaticContents);
}

void HighlightsCollectionDocument::setRules(std::vector<QRectF> rules)
{
    // Scrolling lays the library out again, mostly to the same rules, and a page adds rules
    // below what shows: only the span of the rules that changed is repainted, which leaves the
    // cards on screen alone when the change is far from them.
    QRectF changed;
    for (size_t index = 0; index < std::max(rules.size(), m_rules.size()); ++index) {
        const QRectF before = index < m_rules.size() ? m_rules[index] : QRectF();
        const QRectF after = index < rules.size() ? rules[index] : QRectF();
        if (before != after)
            changed |= before | after;
    }
    m_rules = std::move(rules);
    if (!changed.isEmpty())
        update(changed.toAlignedRect());
}

void HighlightsCollectionDocument::showVisible(const QRect& visible)
{
    const QRect near = visible.adjusted(0, -visible.height(), 0, visible.height());
    for (CollectionCard* card : m_cards)
        card->setOnScreen(card->geometry().intersects(near));
}

void HighlightsCollectionDocument::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Theme::appBackground().resolve(palette()));
    const QColor rule = Theme::gray(4).resolve(palette());
    for (const QRectF& each : m_rules) {
        if (each.intersects(event->rect()))
            painter.fillRect(each, rule);
    }
}
