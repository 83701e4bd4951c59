#pragma once

#include "Support/ErrorDescription.h"
#include "UI/Collections/PagedCollectionState.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <set>
#include <utility>
#include <vector>

// One paged collection of records with an `id`, as the service pages them: a first page
// replaces the records, a later one appends those not listed yet, in page order.
template <class Record, class Page>
class PagedCollection final : public PagedCollectionState {
public:
    using Fetch = std::function<QCoro::Task<Page>(std::optional<qint64> before)>;

    explicit PagedCollection(Policy policy = {}, QObject* parent = nullptr)
        : PagedCollectionState(policy, parent)
    {
    }

    const std::vector<Record>& items() const { return m_items; }
    bool isEmpty() const override { return m_items.empty(); }

    // How a page is fetched. Without it, `request` asks whoever feeds the collection, who
    // answers with `receive` or `receiveFailure`.
    Fetch fetch;
    std::function<void()> request;
    // Records the collection leaves out (such as the bookmark being read).
    std::function<bool(const Record&)> exclude;

    // A first page that came from elsewhere.
    void receive(Page page) { apply(std::nullopt, std::move(page)); }

    // Changes the records in place, such as marking one read or taking one away.
    template <class Change>
    void edit(Change&& change)
    {
        std::forward<Change>(change)(m_items);
        Q_EMIT changed();
    }

protected:
    void load(std::optional<qint64> before) override
    {
        if (!begin(before))
            return;
        if (fetch)
            run(before);
        else if (request)
            request();
    }

    void clearRecords() override { m_items.clear(); }

private:
    QCoro::Task<void> run(std::optional<qint64> before)
    {
        QPointer<PagedCollectionState> alive(this);
        const int started = generation();
        std::optional<Page> page;
        QString failure;
        try {
            page = co_await fetch(before);
        } catch (const std::exception& error) {
            failure = errorDescription(error);
        }
        if (!alive || generation() != started)
            co_return;
        if (page)
            apply(before, std::move(*page));
        else
            receiveFailure(failure);
    }

    void apply(std::optional<qint64> before, Page page)
    {
        if (!before)
            m_items.clear();
        std::set<qint64> seen;
        for (const Record& record : m_items)
            seen.insert(record.id);
        size_t added = 0;
        for (Record& record : page.items) {
            if ((exclude && exclude(record)) || !seen.insert(record.id).second)
                continue;
            m_items.push_back(std::move(record));
            ++added;
        }
        finish(before, page.nextCursor, added);
    }

    std::vector<Record> m_items;
};
