#include "UI/MainWindow/WindowMinimumWidth.h"

#include "UI/MainWindow/ContentHostController.h"
#include "UI/MainWindow/FeedContentSplitView.h"
#include "UI/MainWindow/FeedSplitViewController.h"

#include <QChildEvent>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

WindowMinimumWidth::WindowMinimumWidth(QWidget* window, QSplitter* outer, ContentHostController* host)
    : QObject(window)
    , m_window(window)
    , m_outer(outer)
    , m_host(host)
    , m_windowFloor(window->minimumWidth())
    , m_hostFloor(host->minimumWidth())
{
    watch(outer);
    for (QWidget* controller : host->controllers()) {
        if (auto* split = qobject_cast<FeedSplitViewController*>(controller))
            watch(split->splitView());
    }
    update();
}

int WindowMinimumWidth::shownMinimumWidth(const QSplitter& splitter)
{
    const QList<int> sizes = splitter.sizes();
    int width = 0;
    int shown = 0;
    for (int index = 0; index < splitter.count(); ++index) {
        const QWidget* pane = splitter.widget(index);
        if (pane->isHidden() || (sizes.value(index) == 0 && splitter.isCollapsible(index)))
            continue;
        width += pane->minimumWidth();
        ++shown;
    }
    return width + std::max(shown - 1, 0) * splitter.handleWidth();
}

// A splitter's panes, those added later included: a pane collapses, comes back or shows
// through a change of its size.
void WindowMinimumWidth::watch(QSplitter* splitter)
{
    splitter->installEventFilter(this);
    for (int index = 0; index < splitter->count(); ++index)
        splitter->widget(index)->installEventFilter(this);
}

bool WindowMinimumWidth::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (qobject_cast<QSplitter*>(watched) && static_cast<QChildEvent*>(event)->child()->isWidgetType())
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        break;
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        update();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowMinimumWidth::update()
{
    const auto* split = qobject_cast<FeedSplitViewController*>(m_host->controllers()[size_t(m_host->visibleIndex())]);
    if (split)
        m_host->setMinimumWidth(std::max(m_hostFloor, shownMinimumWidth(*split->splitView())));
    // The panes widen the window only as far as the screen allows: with a large font their
    // minimums add up to more than it offers, and a window wider than the screen hides its
    // right end. A screen narrower than the window's own least width cannot hold it anyway.
    int panes = shownMinimumWidth(*m_outer);
    if (const QScreen* screen = m_window->screen()) {
        const int usable = screen->availableGeometry().width() - (m_window->frameGeometry().width() - m_window->width());
        if (usable >= m_windowFloor)
            panes = std::min(panes, usable);
    }
    m_window->setMinimumWidth(std::max(m_windowFloor, panes));
}
