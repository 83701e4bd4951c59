#pragma once

#include "Networking/APICredentials.h"

#include <deque>
#include <vector>

// The API client's credentials, scripted: a current token (none: signed out), the answers
// to give after a rejection in order (none left: the session ends), and the identity.
class FakeAPICredentials final : public APICredentials {
public:
    QCoro::Task<std::optional<QString>> validAccessToken() override;
    QCoro::Task<std::optional<QString>> tokenAfterRejection(QString rejectedToken) override;
    APIIdentity identity() const override { return currentIdentity; }

    std::optional<QString> token = QStringLiteral("token-1");
    std::deque<std::optional<QString>> renewals;
    APIIdentity currentIdentity;

    int validTokenRequests = 0;
    std::vector<QString> rejectedTokens;
};
