/*
 * Holds a preview's folders and the destination picked for each, and answers a list view's
 * questions about them. A destination travels between model and menu as a single integer tag, with
 * tagOf and choiceOf converting to and from the stored choice. Titles and tags are worked out on
 * demand from the preview and the choices, so a new choice needs no cached text refreshed, just a
 * signal for its row. The exception is m_unlisted, which the constructor fills once and which then
 * stays as it is.
 */
#include "UI/Subscriptions/FolderChannelPlanModel.h"

#include "Networking/OPMLImportStatus.h"

#include <algorithm>

namespace {

// The channel id is read for a merge alone, the one kind without a fixed tag. A merge must
// therefore carry an id, as it is dereferenced unchecked.
qint64 tagOf(const OPMLFolderChoice& choice)
{
    switch (choice.kind()) {
    case OPMLFolderChoice::Kind::skip:
        return FolderChannelPlanModel::skipTag;
    case OPMLFolderChoice::Kind::newChannel:
        return FolderChannelPlanModel::newChannelTag;
    case OPMLFolderChoice::Kind::merge:
        break;
    }
    return *choice.channelID();
}

// The inverse of tagOf. A value other than the two fixed tags is taken as a channel id without
// looking it up, so 42 becomes a merge into channel 42.
OPMLFolderChoice choiceOf(qint64 tag)
{
    if (tag == FolderChannelPlanModel::skipTag)
        return OPMLFolderChoice::skip();
    if (tag == FolderChannelPlanModel::newChannelTag)
        return OPMLFolderChoice::newChannel();
    return OPMLFolderChoice::merge(tag);
}

} // namespace

FolderChannelPlanModel::FolderChannelPlanModel(OPMLPreview preview, OPMLFolderChoices choices, QObject* parent)
    : QAbstractListModel(parent)
    , m_preview(std::move(preview))
    , m_choices(std::move(choices))
{
    // Needs m_choices in place, because currentTag reads it. With channels 3 and 5 on offer, a
    // folder set to merge into 9 stores 9, while one set to 3, to a new channel or to skip stores
    // nullopt. One entry is pushed per row, which is what lets destinations() index by row.
    for (int row = 0; row < rowCount(); ++row) {
        const qint64 current = currentTag(row);
        const std::vector<Destination> entries = offered(row);
        // The separator's absent tag compares unequal to every number, so it cannot count as a
        // match.
        const bool listed = std::any_of(entries.begin(), entries.end(), [current](const Destination& entry) { return entry.tag == current; });
        m_unlisted.push_back(listed ? std::nullopt : std::optional(current));
    }
}

int FolderChannelPlanModel::rowCount(const QModelIndex& parent) const
{
    // A flat list has no child rows, so a valid parent must report zero.
    return parent.isValid() ? 0 : int(m_preview.folders.size());
}

int FolderChannelPlanModel::row(const QString& key) const
{
    const auto found = std::find_if(m_preview.folders.begin(), m_preview.folders.end(),
        [&key](const OPMLPreviewFolder& folder) { return folder.key == key; });
    return found == m_preview.folders.end() ? -1 : int(found - m_preview.folders.begin());
}

qint64 FolderChannelPlanModel::currentTag(int row) const
{
    return tagOf(OPMLFolderChoice::resolved(m_preview.folders[size_t(row)], m_choices));
}

QString FolderChannelPlanModel::title(int row, qint64 tag) const
{
    if (tag == newChannelTag) {
        // A service that sends no name for the loose feeds names their channel as an import's
        // unnamed folder is named everywhere else.
        const QString& name = m_preview.folders[size_t(row)].name;
        return tr("New channel “%1”").arg(name.isEmpty() ? tr("Imported") : name);
    }
    if (tag == skipTag)
        return tr("Skip");
    for (const OPMLOwnedChannel& channel : m_preview.channels) {
        if (channel.id == tag)
            return tr("Add to %1").arg(channel.name);
    }
    // Reached for a tag the preview has no channel for, such as an unlisted merge target. The
    // choice itself still stands; only its name is unknown.
    return tr("Add to Unknown channel");
}

std::vector<FolderChannelPlanModel::Destination> FolderChannelPlanModel::offered(int row) const
{
    std::vector<Destination> entries { { title(row, newChannelTag), newChannelTag }, { title(row, skipTag), skipTag } };
    if (!m_preview.channels.empty()) {
        // An empty Destination is the separator. It is added only when a channel follows, so two
        // channels give five entries and none gives two.
        entries.push_back({});
        for (const OPMLOwnedChannel& channel : m_preview.channels)
            entries.push_back({ title(row, channel.id), channel.id });
    }
    return entries;
}

std::vector<FolderChannelPlanModel::Destination> FolderChannelPlanModel::destinations(int row) const
{
    std::vector<Destination> entries = offered(row);
    // Since m_unlisted does not change, the starting target stays on offer after another
    // destination is picked, and the person can go back to it.
    if (const std::optional<qint64> unlisted = m_unlisted[size_t(row)])
        entries.push_back({ title(row, *unlisted), *unlisted });
    return entries;
}

QVariant FolderChannelPlanModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    const OPMLPreviewFolder& folder = m_preview.folders[size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
        return folder.key.isEmpty() ? tr("Not in a folder") : folder.name;
    case countTextRole:
        return OPMLImportStatus::plural(qint64(folder.feeds.size()), tr("feed"));
    case destinationTitleRole:
        return title(row, currentTag(row));
    case destinationTagRole:
        return currentTag(row);
    case skippedRole: {
        // Looks at recorded choices only, unlike destinationTagRole, which falls back to the
        // folder's proposal. A folder without a record is not reported as skipped.
        const auto entry = m_choices.find(folder.key);
        return entry != m_choices.end() && entry->second.kind() == OPMLFolderChoice::Kind::skip;
    }
    case destinationNameRole:
        return tr("Destination for %1").arg(folder.key.isEmpty() ? tr("feeds not in a folder") : folder.name);
    case Qt::AccessibleTextRole:
        // One call with three arguments fills the places in a single pass, so a folder name that
        // contains "%2" is left as it is.
        return QStringLiteral("%1, %2, %3").arg(data(index, Qt::DisplayRole).toString(),
            data(index, countTextRole).toString(), data(index, destinationTitleRole).toString());
    case Qt::AccessibleDescriptionRole:
        return data(index, destinationNameRole);
    default:
        return {};
    }
}

void FolderChannelPlanModel::choose(int row, qint64 tag)
{
    if (row < 0 || row >= rowCount())
        return;
    // The choice is stored before the signal and the callback, because both lead listeners to read
    // it back. An unknown row changes nothing and reports nothing.
    m_choices.insert_or_assign(m_preview.folders[size_t(row)].key, choiceOf(tag));
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
    if (onChange)
        onChange(m_choices);
}
