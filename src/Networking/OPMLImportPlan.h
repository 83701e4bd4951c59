#pragma once

#include "Networking/OPMLFolderChoice.h"

#include <QString>
#include <optional>
#include <vector>

class JSONObjectWriter;
struct OPMLPreview;

// Where each previewed folder goes; sent with an import and with a connected account's set-up.
struct OPMLImportPlan {
    struct Folder {
        QString key;
        // "merge", "new" or "skip".
        QString action;
        std::optional<qint64> channelID;

        void encode(JSONObjectWriter& json) const;
        bool operator==(const Folder&) const = default;
    };

    std::vector<Folder> folders;

    // One folder per preview folder, in the preview's order, with the choice in force for it.
    static OPMLImportPlan make(const OPMLPreview& preview, const OPMLFolderChoices& choices);

    void encode(JSONObjectWriter& json) const;
    bool operator==(const OPMLImportPlan&) const = default;
};
