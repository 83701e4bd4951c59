/*
 * Decodes the profile leniently: an answer without an id still gives a profile with id 0, so
 * callers cannot tell the two apart.
 */
#include "Networking/UserProfile.h"

#include "Support/JSONReader.h"

UserProfile UserProfile::decode(const JSONObjectReader& json)
{
    UserProfile profile;
    profile.id = json.int64(QStringLiteral("id"), 0);
    profile.email = json.optionalString(QStringLiteral("email"));
    profile.username = json.optionalString(QStringLiteral("username"));
    profile.profilePictureURL = json.optionalString(QStringLiteral("profile_picture_url"));
    profile.isStaff = json.boolean(QStringLiteral("is_staff"), false);
    return profile;
}
