#pragma once

#include "ServiceReply.h"

#include <QString>
#include <optional>

class ServiceSettings;
class TokenIssuer;
struct ServiceRequest;

// Admits API requests that carry a bearer token this service issued and that is still valid.
class AccessGuard {
public:
    AccessGuard(const ServiceSettings& settings, const TokenIssuer& issuer);

    // The subject of the request's access token; none when the token is missing, not ours,
    // issued for another issuer, or expired.
    std::optional<QString> subject(const ServiceRequest& request) const;
    // The 401 answer for a request without a valid token.
    static ServiceReply rejection();

private:
    const ServiceSettings& m_settings;
    const TokenIssuer& m_issuer;
};
