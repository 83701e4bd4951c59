/*
 * Ends the paging with 0, even when a page names its own cursor as next.
 */
#include "UI/Collections/PagingGuard.h"

qint64 PagingGuard::nextCursor(std::optional<qint64> before, qint64 next, size_t added)
{
    if (before)
        m_asked.insert(*before);
    if (next <= 0 || added == 0 || m_asked.contains(next))
        return 0;
    return next;
}
