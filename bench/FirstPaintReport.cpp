#include "FirstPaintReport.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>

namespace {
const QEvent::Type frameDone = QEvent::Type(QEvent::User + 1);
}

FirstPaintReport::FirstPaintReport(Then then, QObject* parent)
    : QObject(parent)
    , m_then(then)
{
    qApp->installEventFilter(this);
}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_seen && event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(watched)) {
        m_seen = true;
        // Delivered ahead of other waiting work, right after the rest of this frame (the
        // window's children included) has been painted.
        QCoreApplication::postEvent(this, new QEvent(frameDone), Qt::HighEventPriority);
    }
    return false;
}

bool FirstPaintReport::event(QEvent* event)
{
    if (event->type() != frameDone)
        return QObject::event(event);
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    if (m_then == Then::exit)
        std::_Exit(0);
    return true;
}
