#pragma once

#include "Networking/ArticleSearchResult.h"
#include "Networking/Channel.h"
#include "Networking/Feed.h"

#include <QHash>
#include <optional>

class SearchRowsModel;

// The measured heights of the search list's content rows at one width, kept by what each row
// shows rather than by its place: typing moves the same channels, feeds and results up and
// down the list, and each is measured once. A row whose item changed is measured anew.
class SearchRowHeights {
public:
    std::optional<double> find(const SearchRowsModel& rows, int row) const;
    void remember(const SearchRowsModel& rows, int row, double height);
    void clear();

private:
    template <class Item>
    struct Measured {
        Item item;
        double height = 0;
    };

    QHash<qint64, Measured<Channel>> m_channels;
    QHash<qint64, Measured<Feed>> m_feeds;
    QHash<QString, Measured<ArticleSearchResult>> m_results;
};
