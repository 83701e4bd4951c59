#pragma once

#include "Networking/OPMLFolderChoice.h"

#include <QtGlobal>

struct OPMLPreview;

// What an import would do with the previewed feeds under the current choices. Each feed
// counts once.
struct OPMLPreviewCounts {
    // New to the person.
    qint64 newFeeds = 0;
    // Already followed, and added to another channel by this import.
    qint64 toAdd = 0;
    // Already in the channel the folder merges into.
    qint64 alreadyThere = 0;
    qint64 privateFeeds = 0;
    // In a skipped folder.
    qint64 skipped = 0;
    // Cannot be imported.
    qint64 invalid = 0;

    static OPMLPreviewCounts make(const OPMLPreview& preview, const OPMLFolderChoices& choices);
    bool operator==(const OPMLPreviewCounts&) const = default;
};
