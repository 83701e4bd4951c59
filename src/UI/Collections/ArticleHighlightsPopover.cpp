#include "UI/Collections/ArticleHighlightsPopover.h"

#include <QVBoxLayout>

ArticleHighlightsPopover::ArticleHighlightsPopover(QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void ArticleHighlightsPopover::setContent(QWidget* content, QSize size)
{
    delete m_content;
    m_content = content;
    layout()->addWidget(content);
    content->show();
    resize(size);
}

void ArticleHighlightsPopover::showRelativeTo(QWidget* view)
{
    anchor = view;
    const QPoint below = view->mapToGlobal(QPoint(view->width() / 2 - width() / 2, view->height()));
    move(below);
    show();
}

void ArticleHighlightsPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    closing = true;
    if (onDismiss)
        onDismiss();
    preserveSelection = false;
    closing = false;
    if (QWidget* next = pendingAnchor.data()) {
        pendingAnchor.clear();
        showRelativeTo(next);
    }
}
