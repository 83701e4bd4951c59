#pragma once

#include "OutlineFolder.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>

class DemoState;

// Where each folder of an import or a connected account goes: merged into an own channel, into
// a new channel, or nowhere. A folder the plan does not name takes its default: merged into the
// own channel of the same name, when there is one, else a new channel.
class ImportPlan {
public:
    struct Target {
        // "merge", "new" or "skip".
        QString action;
        std::optional<qint64> channelID;
    };

    ImportPlan() = default;
    // {"folders": [{"key", "action", "channel_id"}]}; throws RequestError for a plan that is not
    // of that shape (400), or a merge without channel (422).
    static ImportPlan parse(const QJsonObject& json);

    static Target defaultTarget(const OutlineFolder& folder, const DemoState& state);
    Target target(const OutlineFolder& folder, const DemoState& state) const;
    // Throws RequestError (422) when the plan merges into a channel the person does not own.
    void check(const DemoState& state) const;
    // The channel the folder's feeds go to, made when the target is a new channel; none when the
    // folder is skipped. A new channel is named after the folder, "Imported" for the unnamed one.
    static std::optional<qint64> channelFor(const Target& target, const OutlineFolder& folder, DemoState& state,
        const QDateTime& now);

private:
    std::map<QString, Target> m_choices;
};
