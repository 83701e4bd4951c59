#include "UI/Foundation/RuledDocumentView.h"

#include "Support/Theme.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

RuledDocumentView::RuledDocumentView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // What changes inside the document repaints itself (the rules, the cards as they lay out
    // again); a new size has nothing to repaint but what it adds.
    setAttribute(Qt::WA_StaticContents);
}

void RuledDocumentView::setRules(std::vector<QRectF> rules)
{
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

void RuledDocumentView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Theme::appBackground().resolve(palette()));
    const QColor rule = Theme::gray(4).resolve(palette());
    for (const QRectF& each : m_rules) {
        if (each.intersects(event->rect()))
            painter.fillRect(each, rule);
    }
}
