/*
 * Settles which channel receives the feeds of each imported folder. parse turns the client's JSON
 * into choices by folder key, check holds them against the channels the person owns, target gives
 * the choice or the default for a folder, and channelFor turns that into a channel id. Only
 * channelFor changes the state.
 */
#include "ImportPlan.h"

#include "DemoState.h"
#include "JsonBody.h"
#include "RequestError.h"

#include <QJsonArray>

ImportPlan ImportPlan::parse(const QJsonObject& json)
{
    const QJsonValue folders = json.value(QStringLiteral("folders"));
    if (!folders.isArray())
        throw RequestError::badRequest(QStringLiteral("The plan needs a list of \"folders\"."));
    ImportPlan plan;
    for (const QJsonValue& value : folders.toArray()) {
        if (!value.isObject())
            throw RequestError::badRequest(QStringLiteral("Every folder of the plan must be an object."));
        const JsonBody folder(value.toObject());
        const QString action = folder.text(QStringLiteral("action"));
        const auto channelID = folder.optionalInteger(QStringLiteral("channel_id"));
        if (action != QLatin1String("merge") && action != QLatin1String("new") && action != QLatin1String("skip"))
            throw RequestError::badRequest(QStringLiteral("A folder's action must be merge, new or skip."));
        if (action == QLatin1String("merge") && !channelID)
            throw RequestError::unprocessable(QStringLiteral("A merged folder needs a channel."), QStringLiteral("channel_required"));
        // A key that appears twice keeps its last choice. The channel is dropped unless the action
        // is merge, so a channelID always means a merge in the code below.
        plan.m_choices.insert_or_assign(folder.text(QStringLiteral("key")),
            Target { action, action == QLatin1String("merge") ? channelID : std::nullopt });
    }
    return plan;
}

ImportPlan::Target ImportPlan::defaultTarget(const OutlineFolder& folder, const DemoState& state)
{
    // The first match in the person's channel order wins, ignoring case: "news" merges into
    // "News". A folder without a name never matches.
    for (const qint64 id : state.ownedChannelOrder) {
        if (!folder.name.isEmpty() && state.channels.at(id).name.compare(folder.name, Qt::CaseInsensitive) == 0)
            return Target { QStringLiteral("merge"), id };
    }
    return Target { QStringLiteral("new"), std::nullopt };
}

ImportPlan::Target ImportPlan::target(const OutlineFolder& folder, const DemoState& state) const
{
    const auto choice = m_choices.find(folder.key);
    return choice != m_choices.end() ? choice->second : defaultTarget(folder, state);
}

// Run this before channelFor, which returns a merge target's id without looking at who owns it.
void ImportPlan::check(const DemoState& state) const
{
    for (const auto& [key, target] : m_choices) {
        if (target.channelID && !state.owns(*target.channelID))
            throw RequestError::unprocessable(QStringLiteral("You have no channel with that id."), QStringLiteral("unknown_channel"));
    }
}

std::optional<qint64> ImportPlan::channelFor(const Target& target, const OutlineFolder& folder, DemoState& state,
    const QDateTime& now)
{
    if (target.action == QLatin1String("skip"))
        return std::nullopt;
    if (target.channelID)
        return target.channelID;
    // Each call that gets here makes another channel, so call it once for a folder and keep the id
    // for all its feeds.
    return state.createChannel(folder.name.isEmpty() ? QStringLiteral("Imported") : folder.name, std::nullopt, false, now);
}
