#include "UI/FrontPage/FrontPageDocumentView.h"

#include "Support/Theme.h"

#include <QPaintEvent>
#include <QPainter>

FrontPageDocumentView::FrontPageDocumentView(QWidget* parent)
    : QWidget(parent)
{
}

void FrontPageDocumentView::setRules(std::vector<QRectF> rules)
{
    // Repainting the page repaints every card on it: a layout pass that moved no rule skips it.
    if (rules == m_rules)
        return;
    m_rules = std::move(rules);
    update();
}

void FrontPageDocumentView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRectF dirty = event->rect();
    painter.fillRect(dirty, Theme::appBackground().resolve(palette()));
    const QColor rule = Theme::gray(4).resolve(palette());
    for (const QRectF& line : m_rules) {
        if (line.intersects(dirty))
            painter.fillRect(line, rule);
    }
}
