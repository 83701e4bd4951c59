/*
 * One event filter on the listed widgets does the work. An arrow press gives the neighbour the
 * focus, and the FocusIn that follows comes back through the same filter, which makes that widget
 * current and rewrites the focus policies. A click or a programmatic focus change takes the second
 * half of that path alone.
 */
#include "UI/Foundation/RovingFocus.h"

#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

RovingFocus::RovingFocus(QObject* parent)
    : QObject(parent)
{
}

void RovingFocus::setWidgets(const std::vector<QWidget*>& widgets)
{
    // A widget that leaves the list becomes a Tab stop of its own again; one deleted meanwhile
    // reads as null and is passed over.
    for (const QPointer<QWidget>& widget : m_widgets) {
        if (widget && std::find(widgets.begin(), widgets.end(), widget.data()) == widgets.end()) {
            widget->removeEventFilter(this);
            widget->setFocusPolicy(Qt::StrongFocus);
        }
    }
    m_widgets.assign(widgets.begin(), widgets.end());
    // Installing the filter again on a widget that stays listed does not make it run twice.
    for (QWidget* widget : widgets)
        widget->installEventFilter(this);
    const bool listed = m_current && std::find(widgets.begin(), widgets.end(), m_current.data()) != widgets.end();
    makeCurrent(listed ? m_current.data() : widgets.empty() ? nullptr : widgets.front());
}

void RovingFocus::makeCurrent(QWidget* current)
{
    m_current = current;
    for (const QPointer<QWidget>& widget : m_widgets) {
        if (widget)
            widget->setFocusPolicy(widget.data() == current ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool RovingFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched != m_current.data())
            makeCurrent(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is not tested, as some platforms set it on ordinary arrow keys.
        const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        int step = 0;
        if (plain && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up))
            step = -1;
        else if (plain && (key->key() == Qt::Key_Right || key->key() == Qt::Key_Down))
            step = 1;
        const auto at = std::find_if(m_widgets.begin(), m_widgets.end(),
            [watched](const QPointer<QWidget>& widget) { return widget.data() == watched; });
        if (step != 0 && at != m_widgets.end()) {
            const auto index = std::distance(m_widgets.begin(), at) + step;
            if (index >= 0 && index < std::ssize(m_widgets) && m_widgets[size_t(index)]) {
                QWidget* next = m_widgets[size_t(index)];
                next->setFocus(Qt::TabFocusReason);
                Q_EMIT moved(next);
            }
            // The arrow is consumed at either end too: with three widgets, Right on index 2 gives
            // 3, so the focus stays put.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
