/*
 * Keeps the books of one load at a time: `begin` opens it, and `finish` or `receiveFailure` closes
 * it. Each step settles the fields before it emits `changed`, so listeners read a consistent
 * state.
 */
#include "UI/Collections/PagedCollectionState.h"

PagedCollectionState::PagedCollectionState(Policy policy, QObject* parent)
    : QObject(parent)
    , m_policy(policy)
{
}

bool PagedCollectionState::hasMore() const
{
    return m_cursor > 0 && !(m_policy.failureStopsPaging && m_error);
}

void PagedCollectionState::clear()
{
    ++m_generation;
    clearRecords();
    m_loading = false;
    m_loaded = false;
    m_cursor = 0;
    m_error.reset();
    m_failedCursor.reset();
    m_paging.reset();
    Q_EMIT changed();
}

void PagedCollectionState::reload()
{
    // A load still under way compares this number when its answer comes, and drops the answer if
    // it moved.
    ++m_generation;
    // `begin` refuses while this is set, so the new load could not start otherwise.
    m_loading = false;
    load(std::nullopt);
}

void PagedCollectionState::loadMore()
{
    if (hasMore())
        load(m_cursor);
}

void PagedCollectionState::retry()
{
    if (m_error)
        load(m_failedCursor);
}

bool PagedCollectionState::begin(std::optional<qint64> before)
{
    if (m_loading)
        return false;
    m_loading = true;
    m_error.reset();
    // Noted before the outcome is known, for `retry`; no value means the first page.
    m_failedCursor = before;
    Q_EMIT changed();
    return true;
}

void PagedCollectionState::finish(std::optional<qint64> before, qint64 next, size_t added)
{
    // A first page starts the paging over.
    if (!before)
        m_paging.reset();
    m_cursor = m_paging.nextCursor(before, next, added);
    m_loading = false;
    m_loaded = true;
    m_error.reset();
    Q_EMIT changed();
    Q_EMIT answered();
}

void PagedCollectionState::receiveFailure(const QString& message)
{
    m_loading = false;
    m_error = message;
    Q_EMIT changed();
    Q_EMIT answered();
}
