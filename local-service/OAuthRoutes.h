#pragma once

#include "ServiceReply.h"

class AuthorizationStore;
class DemoData;
class Router;
class ServiceSettings;
class TokenIssuer;
struct DemoUser;
struct ServiceRequest;

// The sign-in server's machine-facing endpoints: discovery, dynamic client registration, the
// authorization endpoint (code flow with PKCE, S256 only) and the token endpoint with the
// authorization-code and refresh-token grants. Public clients only: no client secrets.
class OAuthRoutes {
public:
    static constexpr auto discoveryPath = "/.well-known/oauth-authorization-server";
    static constexpr auto registrationPath = "/oauth2/register";
    static constexpr auto authorizationPath = "/oauth2/authorize";
    static constexpr auto tokenPath = "/oauth2/token";

    OAuthRoutes(const ServiceSettings& settings, AuthorizationStore& store, const TokenIssuer& issuer,
        const DemoData& data);
    void addTo(Router& router);

private:
    ServiceReply discovery(const ServiceRequest& request) const;
    ServiceReply registration(const ServiceRequest& request);
    ServiceReply authorization(const ServiceRequest& request);
    ServiceReply token(const ServiceRequest& request);
    ServiceReply codeGrant(const ServiceRequest& request, const QString& clientId);
    ServiceReply refreshGrant(const ServiceRequest& request, const QString& clientId);
    ServiceReply tokens(const QString& clientId, const DemoUser& user);

    const ServiceSettings& m_settings;
    AuthorizationStore& m_store;
    const TokenIssuer& m_issuer;
    const DemoData& m_data;
};
