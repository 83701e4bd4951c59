/*
 * Turns a preview and the stored choices into a list of folder actions and writes that list as
 * JSON.
 */
#include "Networking/OPMLImportPlan.h"

#include "Networking/OPMLPreview.h"
#include "Support/JSONRecordArray.h"

OPMLImportPlan OPMLImportPlan::make(const OPMLPreview& preview, const OPMLFolderChoices& choices)
{
    OPMLImportPlan plan;
    plan.folders.reserve(preview.folders.size());
    for (const OPMLPreviewFolder& folder : preview.folders) {
        // Folders without a stored choice take their own proposal, and skipped folders are listed
        // too, with the action "skip".
        const OPMLFolderChoice choice = OPMLFolderChoice::resolved(folder, choices);
        // The id is set only for a merge; "new" and "skip" carry none.
        plan.folders.push_back({ folder.key, choice.action(), choice.channelID() });
    }
    return plan;
}

void OPMLImportPlan::Folder::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("key"), key);
    json.add(QStringLiteral("action"), action);
    json.addOptional(QStringLiteral("channel_id"), channelID);
}

void OPMLImportPlan::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("folders"), JSONRecordArray::encode(folders));
}
