#pragma once

#include "Networking/ConnectedAccount.h"
#include "Networking/ConnectedAccountsList.h"

namespace testing_support {

// An account of `provider` in `status`, with one folder and a few feeds.
inline ConnectedAccount account(const QString& id, ConnectedAccountProvider provider, ConnectedAccountStatus status)
{
    ConnectedAccount account;
    account.id = id;
    account.provider = provider;
    account.providerID = provider.rawValue();
    account.username = QStringLiteral("reader@example.com");
    account.status = status;
    account.counts.feeds = 3;
    return account;
}

inline ConnectedAccountsList listOf(std::vector<ConnectedAccount> accounts)
{
    return ConnectedAccountsList { std::move(accounts) };
}

} // namespace testing_support
