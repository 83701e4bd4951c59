/*
 * Wraps a highlight's cell in a widget that paints the background for selection and hover. The row
 * holds both states: a change asks for a repaint and is passed on at once, selection to the cell
 * and hover to the callback. Until setCell gives it a cell, it has no size to offer but still
 * paints its background.
 */
#include "UI/Collections/ArticleHighlightRow.h"

#include "Support/Theme.h"
#include "UI/Collections/ArticleHighlightCell.h"

#include <QPainter>

ArticleHighlightRow::ArticleHighlightRow(QWidget* parent)
    : QWidget(parent)
{
}

void ArticleHighlightRow::setCell(ArticleHighlightCell* cell)
{
    // `cell` must be non-null and not the one already held, since the old cell is deleted before
    // the new one is used.
    delete m_cell;
    m_cell = cell;
    cell->setParent(this);
    cell->setGeometry(rect());
    cell->setHighlightSelected(m_selected);
    // setParent hides a widget, so it has to be shown again.
    cell->show();
    updateGeometry();
}

void ArticleHighlightRow::setSelected(bool selected)
{
    m_selected = selected;
    if (m_cell)
        m_cell->setHighlightSelected(selected);
    update();
}

QSize ArticleHighlightRow::sizeHint() const
{
    return m_cell ? m_cell->sizeHint() : QSize();
}

int ArticleHighlightRow::heightForWidth(int width) const
{
    return m_cell ? m_cell->heightForWidth(width) : 0;
}

void ArticleHighlightRow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void ArticleHighlightRow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void ArticleHighlightRow::setHovered(bool hovered)
{
    m_hovered = hovered;
    update();
    if (onHover)
        onHover(hovered);
}

void ArticleHighlightRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& colors = palette();
    // Opaque in every state: the list's own selection and hover marks stay hidden under it.
    painter.fillRect(rect(), colors.color(QPalette::Base));
    // Selection wins when the row is hovered as well.
    if (m_selected)
        painter.fillRect(rect(), Theme::highlightSelectionBackground().resolve(colors));
    else if (m_hovered)
        painter.fillRect(rect(), Theme::gray(2).resolve(colors));
}

void ArticleHighlightRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_cell)
        m_cell->setGeometry(rect());
}
