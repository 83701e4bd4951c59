/*
 * Makes folder choices through three factories, so that a channel id is present exactly when the
 * kind is merge, and settles which choice applies to a folder.
 */
#include "Networking/OPMLFolderChoice.h"

#include "Networking/OPMLPreview.h"

OPMLFolderChoice::OPMLFolderChoice(Kind kind, std::optional<qint64> channelID)
    : m_kind(kind)
    , m_channelID(channelID)
{
}

OPMLFolderChoice OPMLFolderChoice::merge(qint64 channelID)
{
    return { Kind::merge, channelID };
}

OPMLFolderChoice OPMLFolderChoice::newChannel()
{
    return { Kind::newChannel, std::nullopt };
}

OPMLFolderChoice OPMLFolderChoice::skip()
{
    return { Kind::skip, std::nullopt };
}

QString OPMLFolderChoice::action() const
{
    switch (m_kind) {
    case Kind::merge:
        return QStringLiteral("merge");
    case Kind::newChannel:
        return QStringLiteral("new");
    case Kind::skip:
        return QStringLiteral("skip");
    }
    Q_UNREACHABLE();
}

OPMLFolderChoice OPMLFolderChoice::resolved(const OPMLPreviewFolder& folder, const OPMLFolderChoices& choices)
{
    if (const auto entry = choices.find(folder.key); entry != choices.end())
        return entry->second;
    // Both conditions are needed: a "merge" proposal without a channel id has no target and falls
    // through to a new channel. Skip never comes from a proposal, only from a stored entry.
    if (folder.defaultAction == QLatin1String("merge") && folder.channelID)
        return merge(*folder.channelID);
    return newChannel();
}
