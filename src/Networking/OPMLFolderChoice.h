#pragma once

#include <QString>
#include <map>
#include <optional>

struct OPMLPreviewFolder;

// The person's decision for one previewed folder: merge it into an owned channel, make a new
// channel of it, or import nothing from it.
class OPMLFolderChoice {
public:
    enum class Kind { merge, newChannel, skip };

    static OPMLFolderChoice merge(qint64 channelID);
    static OPMLFolderChoice newChannel();
    static OPMLFolderChoice skip();

    Kind kind() const { return m_kind; }
    // The target channel of a merge; absent for the other kinds.
    std::optional<qint64> channelID() const { return m_channelID; }
    // The plan's action text: "merge", "new" or "skip".
    QString action() const;

    // The choice in force for `folder`: the person's entry for its key, else the folder's own
    // proposal (merge into its channel when it proposes "merge" and names one, else new).
    static OPMLFolderChoice resolved(const OPMLPreviewFolder& folder,
        const std::map<QString, OPMLFolderChoice>& choices);

    bool operator==(const OPMLFolderChoice&) const = default;

private:
    OPMLFolderChoice(Kind kind, std::optional<qint64> channelID);

    Kind m_kind;
    std::optional<qint64> m_channelID;
};

// Choices by folder key.
using OPMLFolderChoices = std::map<QString, OPMLFolderChoice>;
