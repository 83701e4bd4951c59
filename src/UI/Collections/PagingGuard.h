#pragma once

#include <QtGlobal>
#include <optional>
#include <set>

// Keeps a paged list from asking the service forever when it repeats itself: a next cursor
// that was already asked for, or a page that brought nothing new, ends the paging.
class PagingGuard {
public:
    // Starts a new list: no cursor has been asked for yet.
    void reset() { m_asked.clear(); }
    // The cursor to offer for the next page, after the page asked with `before` named `next`
    // and added `added` entries the list did not hold; 0 ends the paging.
    qint64 nextCursor(std::optional<qint64> before, qint64 next, size_t added);

private:
    std::set<qint64> m_asked;
};
