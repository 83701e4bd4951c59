#pragma once

#include "Networking/ConnectedAccount.h"
#include "Networking/OPMLPreview.h"

#include <vector>

class JSONObjectReader;

// The person's connected accounts.
struct ConnectedAccountsList {
    std::vector<ConnectedAccount> accounts;

    static ConnectedAccountsList decode(const JSONObjectReader& json);

    // Whether an account is syncing or still adding feeds, so the list is worth asking again.
    bool needsPolling() const;
};

// The answer to connecting an account: the account and its folders as an import preview.
struct ConnectedAccountConnection {
    ConnectedAccount account;
    OPMLPreview preview;

    static ConnectedAccountConnection decode(const JSONObjectReader& json);
};

// The answer to set-up, sync, review and a sign-in update.
struct ConnectedAccountResponse {
    ConnectedAccount account;

    static ConnectedAccountResponse decode(const JSONObjectReader& json);
};

// The folder preview of an account awaiting set-up.
struct ConnectedAccountPreviewResponse {
    OPMLPreview preview;

    static ConnectedAccountPreviewResponse decode(const JSONObjectReader& json);
};
