#pragma once

#include "Networking/ArticleSearchFilters.h"
#include "Networking/SavedSearch.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <vector>

// What the application state asks of the service for saved searches.
class SavedSearchAPI {
public:
    virtual ~SavedSearchAPI() = default;

    virtual QCoro::Task<SavedSearchList> savedSearches() = 0;
    virtual QCoro::Task<SavedSearch> createSavedSearch(QString query, ArticleSearchFilters filters) = 0;
    virtual QCoro::Task<SavedSearch> updateSavedSearch(qint64 id, QString query) = 0;
    virtual QCoro::Task<void> deleteSavedSearch(qint64 id) = 0;
    virtual QCoro::Task<void> reorderSavedSearches(std::vector<qint64> ids) = 0;
    // The feeds that have matches.
    virtual QCoro::Task<std::vector<SavedSearchFeed>> savedSearchFeeds(qint64 id) = 0;
    // Its new matches have been seen.
    virtual QCoro::Task<void> markSavedSearchViewed(qint64 id) = 0;
};
