/*
 * Puts three lists and a trailer into one run of row numbers and works out from a number which
 * list it falls in. The setters change the data silently, so reload has to follow before the view
 * can rely on its row count again.
 */
#include "UI/Search/SearchRowsModel.h"

bool SearchRowsModel::setContent(PickedItems<Channel> channels, PickedItems<Feed> feeds,
    std::vector<ArticleSearchResult> items)
{
    // Equal content lets the caller skip the reload, which would cost the view its selection.
    if (channels == m_channels && feeds == m_feeds && items == m_items)
        return false;
    m_channels = std::move(channels);
    m_feeds = std::move(feeds);
    m_items = std::move(items);
    return true;
}

void SearchRowsModel::reload()
{
    // The data has already been replaced. A reset makes views drop their selection and current
    // index; a key taken from itemKey beforehand finds the same item again through row().
    beginResetModel();
    endResetModel();
}

SearchRowsModel::Kind SearchRowsModel::kind(int row) const
{
    // With 2 channels, 3 feeds and 10 results, row 1 is a channel, row 4 the last feed, row 5 the
    // first result and row 15 the trailer.
    const int channels = int(m_channels.size());
    const int feeds = int(m_feeds.size());
    if (row < channels)
        return Kind::channel;
    if (row < channels + feeds)
        return Kind::feed;
    if (row < contentCount())
        return Kind::result;
    return m_trailer == Trailer::status ? Kind::status : Kind::placeholder;
}

std::optional<QString> SearchRowsModel::itemKey(int row) const
{
    // Checked before kind(), which would take a negative row for a channel.
    if (row < 0 || row >= contentCount())
        return std::nullopt;
    switch (kind(row)) {
    case Kind::channel:
        return QStringLiteral("channel:") + QString::number(channel(row).id);
    case Kind::feed:
        return QStringLiteral("feed:") + QString::number(feed(row).id);
    default:
        return result(row).key();
    }
}

int SearchRowsModel::row(const QString& key) const
{
    for (int row = 0; row < contentCount(); ++row) {
        if (itemKey(row) == key)
            return row;
    }
    return -1;
}

int SearchRowsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, and Qt asks for them with a valid parent.
    if (parent.isValid())
        return 0;
    switch (m_trailer) {
    case Trailer::placeholders:
        return contentCount() + placeholderCount;
    case Trailer::status:
        return contentCount() + 1;
    case Trailer::none:
        break;
    }
    return contentCount();
}

QVariant SearchRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    switch (kind(index.row())) {
    case Kind::channel:
        return channel(index.row()).name;
    case Kind::feed:
        return feed(index.row()).title;
    case Kind::result:
        return result(index.row()).article.title;
    case Kind::placeholder:
        return QStringLiteral("Loading results…");
    case Kind::status:
        break;
    }
    return {};
}

Qt::ItemFlags SearchRowsModel::flags(const QModelIndex& index) const
{
    // Without flags the trailing rows cannot be selected, and the table shows no pointing hand
    // over them.
    if (!index.isValid() || index.row() >= contentCount())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
