/*
 * Decodes the service's answers about connected accounts, each a wrapper object whose named
 * members are passed to the decoders of the account and the preview.
 */
#include "Networking/ConnectedAccountsList.h"

#include "Support/JSONReader.h"

#include <algorithm>

ConnectedAccountsList ConnectedAccountsList::decode(const JSONObjectReader& json)
{
    return { json.arrayOrEmpty(QStringLiteral("accounts"), &ConnectedAccount::decode) };
}

// Pending feeds count on their own, since an account can have stopped syncing while feeds are
// still being added. An empty list gives false.
bool ConnectedAccountsList::needsPolling() const
{
    return std::any_of(accounts.begin(), accounts.end(),
        [](const ConnectedAccount& account) { return account.syncing || account.counts.pending > 0; });
}

ConnectedAccountConnection ConnectedAccountConnection::decode(const JSONObjectReader& json)
{
    // Both members are read as required objects, without a default.
    return { ConnectedAccount::decode(json.object(QStringLiteral("account"))),
        OPMLPreview::decode(json.object(QStringLiteral("preview"))) };
}

ConnectedAccountResponse ConnectedAccountResponse::decode(const JSONObjectReader& json)
{
    return { ConnectedAccount::decode(json.object(QStringLiteral("account"))) };
}

ConnectedAccountPreviewResponse ConnectedAccountPreviewResponse::decode(const JSONObjectReader& json)
{
    return { OPMLPreview::decode(json.object(QStringLiteral("preview"))) };
}
