#include "UI/Collections/HighlightsCollectionDocument.h"

#include "Support/Theme.h"
#include "UI/Collections/CollectionCard.h"

#include <QPaintEvent>
#include <QPainter>

HighlightsCollectionDocument::HighlightsCollectionDocument(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HighlightsCollectionDocument::setRules(std::vector<QRectF> rules)
{
    // Scrolling lays the library out again, mostly to the same rules: those repaint nothing.
    if (rules == m_rules)
        return;
    m_rules = std::move(rules);
    update();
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
