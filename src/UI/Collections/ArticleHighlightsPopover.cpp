/*
 * Shows a frameless window beside an anchor widget and closes it on Escape or on a press outside.
 * While it is open, a filter on the whole application watches for those events. The ways of
 * closing here meet in hideEvent, which consumes the flags set before close(), reports the
 * dismissal, gives back the focus and reopens at a pending anchor. Content and size should be set
 * before it is shown, because the position is worked out from the size.
 */
#include "UI/Collections/ArticleHighlightsPopover.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

ArticleHighlightsPopover::ArticleHighlightsPopover(QWidget* parent)
    // A tool window rather than a popup: a popup would swallow the click that closes it.
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

ArticleHighlightsPopover::~ArticleHighlightsPopover()
{
    qApp->removeEventFilter(this);
}

void ArticleHighlightsPopover::setContent(QWidget* content, QSize size)
{
    delete m_content;
    m_content = content;
    layout()->addWidget(content);
    content->show();
    resize(size);
}

void ArticleHighlightsPopover::show(QWidget* view)
{
    if (closing)
        pendingAnchor = view;
    else if (!isVisible())
        showRelativeTo(view);
}

void ArticleHighlightsPopover::showRelativeTo(QWidget* view)
{
    anchor = view;
    place(view);
    QFrame::show();
    raise();
    activateWindow();
    qApp->installEventFilter(this);
}

void ArticleHighlightsPopover::place(QWidget* view)
{
    // Centred under the anchor: for one 40 wide and a popover 300 wide, x starts 20 - 150 = -130
    // from the anchor's left edge.
    QPoint position = view->mapToGlobal(QPoint(view->width() / 2 - width() / 2, view->height()));
    // Near a screen edge it slides along the edge; with no room below it opens above.
    const QScreen* screen = view->screen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // QRect::bottom() is the last row inside, hence the + 1. On an area of rows 0 to 999, a
        // popover 400 high at y 700 would end at 1100, so it moves above an anchor whose top is
        // 670, to y 270.
        if (position.y() + height() > area.bottom() + 1) {
            const int above = view->mapToGlobal(QPoint(0, 0)).y() - height();
            position.setY(above >= area.top() ? above : area.bottom() + 1 - height());
        }
        // The inner max keeps the upper bound from falling below the lower one when the popover is
        // wider than the screen, which std::clamp does not allow.
        position.setX(std::clamp(position.x(), area.left(), std::max(area.left(), area.right() + 1 - width())));
        position.setY(std::max(position.y(), area.top()));
    }
    move(position);
}

void ArticleHighlightsPopover::closePreservingSelection()
{
    if (!isVisible() || closing)
        return;
    preserveSelection = true;
    close();
}

bool ArticleHighlightsPopover::eventFilter(QObject* watched, QEvent* event)
{
    if (!isVisible() || !watched->isWidgetType())
        return QFrame::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget->window() == this
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Set before close(), which hides the window and runs hideEvent before it returns.
        m_restoreFocus = true;
        close();
        return true;
    }
    // A press elsewhere goes on to what it was meant for and closes the popover on its way;
    // the anchor toggles the popover itself.
    if (event->type() == QEvent::MouseButtonPress && widget->window() != this
        && !(anchor && (widget == anchor || anchor->isAncestorOf(widget)))) {
        if (pressKeepsSelection && pressKeepsSelection(widget))
            preserveSelection = true;
        close();
    }
    return QFrame::eventFilter(watched, event);
}

void ArticleHighlightsPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Spontaneous hides come from the window system, as on minimizing, and do not count as
    // closing.
    if (event->spontaneous())
        return;
    qApp->removeEventFilter(this);
    // While this is set, a show() made from within onDismiss is kept as the pending anchor.
    closing = true;
    const bool restoreFocus = std::exchange(m_restoreFocus, false);
    // The flag is reset first, so it cannot carry over to a later close even when no onDismiss is
    // set.
    if (!std::exchange(preserveSelection, false) && onDismiss)
        onDismiss();
    closing = false;
    if (restoreFocus && anchor) {
        anchor->activateWindow();
        // Escape is a key: the anchor shows its focus ring as after Tab.
        anchor->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        anchor->setFocus(Qt::PopupFocusReason);
    }
    if (pendingAnchor) {
        // Reopening waits for the event loop, so that this hide has finished by then; either
        // widget may be gone when the timer fires.
        QPointer<QWidget> next = pendingAnchor;
        pendingAnchor.clear();
        QPointer<ArticleHighlightsPopover> self(this);
        QTimer::singleShot(0, this, [self, next] {
            if (self && next)
                self->show(next.data());
        });
    }
}
