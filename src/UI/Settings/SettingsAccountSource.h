#pragma once

#include <QString>
#include <functional>
#include <optional>

// Where the settings window reads the signed-in account. Signed in means an e-mail is there.
struct SettingsAccountSource {
    using Text = std::function<std::optional<QString>()>;

    Text email;
    Text username;
    Text name;
    // The address of the profile picture.
    Text pictureURL;
    // Why the sign-in will not outlast this run, when the keyring could not keep it. May be empty.
    Text keyringProblem;

    // The sign-in and the loaded profile: e-mail, name and token picture from the sign-in,
    // user name from the profile, whose picture, when it has one, wins over the token's.
    static SettingsAccountSource standard();
};
