#pragma once

#include "UI/Collections/PagingGuard.h"

#include <QObject>
#include <QString>
#include <optional>

// Where a paged collection stands, whatever its records: the cursor of the next page, one load
// at a time, the last failure with the cursor that failed so that a retry asks for exactly that
// page again, and a generation that every start-over moves on, so that the answer of a
// superseded load changes nothing. `PagedCollection` adds the records and how a page comes.
class PagedCollectionState : public QObject {
    Q_OBJECT
public:
    // What differs between the collections.
    struct Policy {
        // A failed page stops the paging until it is retried; otherwise the next page may be
        // asked for beside the failure.
        bool failureStopsPaging = false;
    };

    explicit PagedCollectionState(Policy policy, QObject* parent = nullptr);

    bool isLoading() const { return m_loading; }
    // A page came since the collection was last emptied.
    bool hasLoaded() const { return m_loaded; }
    const std::optional<QString>& error() const { return m_error; }
    // The cursor of the next page; 0 when there is none.
    qint64 cursor() const { return m_cursor; }
    // Whether a next page may be asked for now.
    bool hasMore() const;
    virtual bool isEmpty() const = 0;

    // Empties the collection; the answers of the loads under way are dropped.
    void clear();
    // Loads the first page anew, dropping the loads under way; the records stay until it
    // replaces them.
    void reload();
    void loadMore();
    // Asks again for the page that failed: a failed first page is loaded as a first page.
    void retry();
    // The load under way failed, as found by whoever feeds the collection.
    void receiveFailure(const QString& message);

Q_SIGNALS:
    // After every change a view shows.
    void changed();
    // A load ended, with a page or a failure.
    void answered();

protected:
    // Starts loading the page before `before` (none: the first); false while a load runs.
    bool begin(std::optional<qint64> before);
    int generation() const { return m_generation; }
    // The page asked for with `before` named `next` and added `added` records.
    void finish(std::optional<qint64> before, qint64 next, size_t added);
    virtual void load(std::optional<qint64> before) = 0;
    virtual void clearRecords() = 0;

private:
    const Policy m_policy;
    int m_generation = 0;
    bool m_loading = false;
    bool m_loaded = false;
    qint64 m_cursor = 0;
    std::optional<QString> m_error;
    std::optional<qint64> m_failedCursor;
    PagingGuard m_paging;
};
