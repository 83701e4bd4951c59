#pragma once

#include "Networking/ArticleSearchResult.h"
#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Support/PickedItems.h"

#include <QAbstractListModel>
#include <optional>
#include <vector>

// The rows of the search list, top to bottom: the matching channels, the matching feeds, the
// results (together the content rows, the only ones that can be selected or opened), then
// three placeholder rows while loading, or one status row, or nothing.
class SearchRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum class Kind { channel, feed, result, placeholder, status };
    enum class Trailer { none, placeholders, status };
    static constexpr int placeholderCount = 3;

    using QAbstractListModel::QAbstractListModel;

    // True when the content rows differ from those shown; they are then replaced, without a
    // reset of the list (see reload()).
    bool setContent(PickedItems<Channel> channels, PickedItems<Feed> feeds, std::vector<ArticleSearchResult> items);
    void setTrailer(Trailer trailer) { m_trailer = trailer; }
    // Tells the list that every row may have changed.
    void reload();

    int contentCount() const { return int(m_channels.size() + m_feeds.size() + m_items.size()); }
    Kind kind(int row) const;
    const Channel& channel(int row) const { return m_channels[size_t(row)]; }
    const Feed& feed(int row) const { return m_feeds[size_t(row) - m_channels.size()]; }
    const ArticleSearchResult& result(int row) const { return m_items[size_t(row) - m_channels.size() - m_feeds.size()]; }
    // A content row's identity across reloads: "channel:<id>", "feed:<id>" or the result's key;
    // none outside the content rows.
    std::optional<QString> itemKey(int row) const;
    // The first content row with `key`, or -1.
    int row(const QString& key) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    PickedItems<Channel> m_channels;
    PickedItems<Feed> m_feeds;
    std::vector<ArticleSearchResult> m_items;
    Trailer m_trailer = Trailer::none;
};
