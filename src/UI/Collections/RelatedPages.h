#pragma once

#include "Support/ErrorDescription.h"
#include "UI/Collections/PagingGuard.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

// One paged list of a related pane: the records of the pages loaded so far without repeated
// ids, the cursor of the next page, one load at a time, and the last failure with the cursor
// that failed so a retry asks for exactly that page again. A refresh starts a new generation;
// a load that ends in an older one changes nothing.
template <class Record, class Page>
class RelatedPages {
public:
    using Fetch = std::function<QCoro::Task<Page>(std::optional<qint64> before)>;

    const std::vector<Record>& items() const { return m_items; }
    qint64 cursor() const { return m_cursor; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<qint64>& failedCursor() const { return m_failedCursor; }

    // Called after every change a view shows.
    std::function<void()> onChange;
    // Records the list leaves out (such as the bookmark being read).
    std::function<bool(const Record&)> exclude;

    // Empties the list; with a fetch, loads its first page.
    void refresh(Fetch fetch)
    {
        ++m_generation;
        m_fetch = std::move(fetch);
        m_items.clear();
        m_cursor = 0;
        m_loading = false;
        m_error.reset();
        m_failedCursor.reset();
        m_paging.reset();
        changed();
        if (m_fetch)
            load(std::nullopt);
    }

    void loadMore()
    {
        if (m_cursor > 0 && !m_error)
            load(m_cursor);
    }

    void retry()
    {
        if (m_error)
            load(m_failedCursor);
    }

private:
    QCoro::Task<void> load(std::optional<qint64> before)
    {
        if (!m_fetch || m_loading)
            co_return;
        const std::weak_ptr<int> alive = m_alive;
        const int generation = m_generation;
        m_loading = true;
        m_error.reset();
        m_failedCursor = before;
        changed();
        std::optional<Page> page;
        QString failure;
        try {
            page = co_await m_fetch(before);
        } catch (const std::exception& error) {
            failure = errorDescription(error);
        }
        if (alive.expired() || generation != m_generation)
            co_return;
        m_loading = false;
        if (!page) {
            m_error = failure;
            changed();
            co_return;
        }
        if (!before)
            m_items.clear();
        std::set<qint64> seen;
        for (const Record& record : m_items)
            seen.insert(record.id);
        size_t added = 0;
        for (Record& record : page->items) {
            if ((exclude && exclude(record)) || !seen.insert(record.id).second)
                continue;
            m_items.push_back(std::move(record));
            ++added;
        }
        m_cursor = m_paging.nextCursor(before, page->nextCursor, added);
        changed();
    }

    void changed()
    {
        if (onChange)
            onChange();
    }

    Fetch m_fetch;
    std::vector<Record> m_items;
    qint64 m_cursor = 0;
    int m_generation = 0;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<qint64> m_failedCursor;
    PagingGuard m_paging;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
