/*
 * Forwards saved-search operations to scripted answers and records what they were given. Nothing
 * is stored between them: creating, deleting or reordering has no effect on what savedSearches()
 * returns, so a test that reloads the list must change that answer as well.
 */
#pragma once

#include "Networking/SavedSearchAPI.h"
#include "support/FakeCall.h"

namespace testing_support {

// SavedSearchAPI answered by the test; each member notes its calls.
class FakeSavedSearchAPI final : public SavedSearchAPI {
public:
    FakeCall<SavedSearchList> savedSearchesCall;
    FakeCall<SavedSearch, QString, ArticleSearchFilters> createSavedSearchCall;
    FakeCall<SavedSearch, qint64, QString> updateSavedSearchCall;
    FakeCall<void, qint64> deleteSavedSearchCall;
    // The ids are kept in the order given, so a test can compare the whole requested order: {3, 1,
    // 2} is recorded as {3, 1, 2}.
    FakeCall<void, std::vector<qint64>> reorderSavedSearchesCall;
    FakeCall<std::vector<SavedSearchFeed>, qint64> savedSearchFeedsCall;
    // Counting `calls` shows whether a search was marked once or repeatedly, since equal ids are
    // not merged.
    FakeCall<void, qint64> markSavedSearchViewedCall;

    QCoro::Task<SavedSearchList> savedSearches() override { return savedSearchesCall(); }
    QCoro::Task<SavedSearch> createSavedSearch(QString query, ArticleSearchFilters filters) override
    {
        return createSavedSearchCall(std::move(query), std::move(filters));
    }
    QCoro::Task<SavedSearch> updateSavedSearch(qint64 id, QString query) override
    {
        return updateSavedSearchCall(id, std::move(query));
    }
    QCoro::Task<void> deleteSavedSearch(qint64 id) override { return deleteSavedSearchCall(id); }
    QCoro::Task<void> reorderSavedSearches(std::vector<qint64> ids) override { return reorderSavedSearchesCall(std::move(ids)); }
    QCoro::Task<std::vector<SavedSearchFeed>> savedSearchFeeds(qint64 id) override { return savedSearchFeedsCall(id); }
    QCoro::Task<void> markSavedSearchViewed(qint64 id) override { return markSavedSearchViewedCall(id); }
};

} // namespace testing_support
