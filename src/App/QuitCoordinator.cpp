#include "App/QuitCoordinator.h"

#include "Auth/AuthStore.h"

#include <QApplication>

QuitCoordinator::QuitCoordinator(AuthStore& store, std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent)
    , m_store(&store)
{
    m_bound.setSingleShot(true);
    m_bound.setInterval(bound);
    connect(&m_bound, &QTimer::timeout, this, [this] {
        m_boundPassed = true;
        quitNow();
    });
    // Queued: the store finishes its write before the application goes.
    connect(&store, &AuthStore::writesFinished, this, &QuitCoordinator::quitNow, Qt::QueuedConnection);
    qApp->installEventFilter(this);
}

bool QuitCoordinator::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Quit || watched != qApp || m_boundPassed || !m_store || !m_store->isWriting())
        return false;
    if (!m_holding) {
        m_holding = true;
        m_bound.start();
        // The person asked to quit: nothing is left to click while the keyring answers.
        QApplication::closeAllWindows();
    }
    event->ignore();
    return true;
}

void QuitCoordinator::quitNow()
{
    if (!m_holding)
        return;
    // A window that refuses to close may still keep the application: a later write must not
    // end it then.
    m_holding = false;
    m_bound.stop();
    QCoreApplication::quit();
}
