/*
 * Sorts each previewed feed into one of six counters by its folder's choice and its own status, so
 * the counters add up to the number of feeds in all folders.
 */
#include "Networking/OPMLPreviewCounts.h"

#include "Networking/OPMLPreview.h"

#include <algorithm>

OPMLPreviewCounts OPMLPreviewCounts::make(const OPMLPreview& preview, const OPMLFolderChoices& choices)
{
    OPMLPreviewCounts counts;
    for (const OPMLPreviewFolder& folder : preview.folders) {
        const OPMLFolderChoice target = OPMLFolderChoice::resolved(folder, choices);
        for (const OPMLPreviewFeed& feed : folder.feeds) {
            // The order matters: an invalid feed in a skipped folder counts only as skipped. The
            // merge test must come before the target id is dereferenced, since only a merge has
            // one. An existing feed held by channels 4 and 7 is already there when merging into 7,
            // but to be added when merging into 9.
            if (target.kind() == OPMLFolderChoice::Kind::skip)
                ++counts.skipped;
            else if (feed.status == QLatin1String("invalid"))
                ++counts.invalid;
            else if (feed.status == QLatin1String("private"))
                ++counts.privateFeeds;
            else if (feed.status != QLatin1String("existing"))
                ++counts.newFeeds;
            else if (target.kind() == OPMLFolderChoice::Kind::merge
                && std::find(feed.existingChannelIDs.begin(), feed.existingChannelIDs.end(), *target.channelID())
                    != feed.existingChannelIDs.end())
                ++counts.alreadyThere;
            else
                ++counts.toAdd;
        }
    }
    return counts;
}
