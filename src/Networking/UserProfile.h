#pragma once

#include <QString>
#include <optional>

class JSONObjectReader;

// The signed-in person. Decode only; every field defaults when missing or null.
struct UserProfile {
    qint64 id = 0;
    std::optional<QString> email;
    std::optional<QString> username;
    std::optional<QString> profilePictureURL;
    bool isStaff = false;

    static UserProfile decode(const JSONObjectReader& json);
    bool operator==(const UserProfile&) const = default;
};
