/*
 * Swaps freshly loaded demo data into the store.
 */
#include "DemoStore.h"

#include "DemoStateLoader.h"

#include <QDateTime>

void DemoStore::load(const QString& folder, const QUrl& origin, const QString& username)
{
    // Loaded before locking, so a throw leaves the old state in place.
    DemoState state = DemoStateLoader(folder, origin, username).load(QDateTime::currentDateTimeUtc());
    const QMutexLocker lock(&m_mutex);
    m_state = std::move(state);
}
