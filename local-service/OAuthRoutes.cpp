/*
 * Plays the sign-in server's side of the OAuth code flow with PKCE, for clients that register
 * themselves. registration() stores a client; authorization() checks its request, opens a session
 * and sends the browser to the login page. The client then brings a code to token(), which hands
 * over to codeGrant() or, later on, to refreshGrant(); both end in tokens(). Clients, sessions,
 * codes and refresh tokens are kept in the AuthorizationStore, which links these separate
 * requests.
 */
#include "OAuthRoutes.h"

#include "AuthorizationStore.h"
#include "DemoData.h"
#include "Envelope.h"
#include "HtmlPage.h"
#include "OAuthCallback.h"
#include "Router.h"
#include "ServiceSettings.h"
#include "SignInPages.h"
#include "TokenIssuer.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <variant>

namespace {
// Separated by spaces, as OAuth writes scopes; discovery() splits it into a list of four.
const QString scopes = QStringLiteral("openid profile email offline_access");

// OAuth clients expect "error" and "error_description" at the top level, so these answers do not
// use the Envelope of the REST API.
ServiceReply oauthError(int status, const QString& error, const QString& description)
{
    return ServiceReply::json(status, QJsonObject {
        { QStringLiteral("error"), error },
        { QStringLiteral("error_description"), description },
    });
}

// Token answers must not be kept by caches.
ServiceReply uncached(ServiceReply reply)
{
    reply.headers.emplaceBack("Cache-Control", "no-store");
    reply.headers.emplaceBack("Pragma", "no-cache");
    return reply;
}

// The redirect URIs of a registration request, or an error text.
std::variant<QStringList, QString> redirectUris(const QJsonObject& metadata)
{
    const QJsonValue value = metadata.value(QStringLiteral("redirect_uris"));
    if (!value.isArray() || value.toArray().isEmpty())
        return QStringLiteral("redirect_uris must be a non-empty array.");
    QStringList uris;
    for (const QJsonValue& entry : value.toArray()) {
        // Strict parsing refuses an address that the tolerant mode would quietly repair.
        // "app:/back" passes, since any scheme will do; "/back" is relative and "app:/back#top"
        // has a fragment, so both fail. One bad entry rejects the whole registration.
        const QUrl url(entry.toString(), QUrl::StrictMode);
        if (!entry.isString() || !url.isValid() || url.isRelative() || url.hasFragment())
            return QStringLiteral("Every redirect URI must be an absolute URI without fragment.");
        // Kept as the text the client sent, because authorization() later compares texts and not
        // parsed URLs.
        uris.append(entry.toString());
    }
    return uris;
}
} // namespace

// Keeps references only, so the four objects must outlive the routes.
OAuthRoutes::OAuthRoutes(const ServiceSettings& settings, AuthorizationStore& store, const TokenIssuer& issuer,
    const DemoData& data)
    : m_settings(settings)
    , m_store(store)
    , m_issuer(issuer)
    , m_data(data)
{
}

void OAuthRoutes::addTo(Router& router)
{
    // The document lives under the issuer's path, which tests may change while the service runs.
    router.add(QStringLiteral("GET"), QStringLiteral("/**") + QLatin1String(discoveryPath),
        [this](const ServiceRequest& request) { return discovery(request); });
    router.add(QStringLiteral("POST"), QLatin1String(registrationPath),
        [this](const ServiceRequest& request) { return registration(request); });
    router.add(QStringLiteral("GET"), QLatin1String(authorizationPath),
        [this](const ServiceRequest& request) { return authorization(request); });
    router.add(QStringLiteral("POST"), QLatin1String(tokenPath),
        [this](const ServiceRequest& request) { return token(request); });
}

ServiceReply OAuthRoutes::discovery(const ServiceRequest& request) const
{
    const QString issuer = m_settings.issuer();
    // The route's pattern accepts any leading path, so the exact one is checked here against the
    // issuer of the moment. With an issuer ending in "/tenant", only
    // "/tenant/.well-known/oauth-authorization-server" is answered; with no path in the issuer,
    // the document is at the root.
    if (request.path != QUrl(issuer).path(QUrl::FullyEncoded) + QLatin1String(discoveryPath))
        return Envelope::notFound();
    // The endpoints are built on the base URL and not on the issuer, because their routes stay
    // where they are when the issuer changes.
    const QString base = m_settings.baseUrl().toString(QUrl::StripTrailingSlash);
    // The response type, grant types and challenge method listed are those that authorization()
    // and token() accept, so a change there belongs here too. "none" tells clients to send no
    // secret; token() asks only for the client id.
    return ServiceReply::json(200, QJsonObject {
        { QStringLiteral("issuer"), issuer },
        { QStringLiteral("authorization_endpoint"), base + QLatin1String(authorizationPath) },
        { QStringLiteral("token_endpoint"), base + QLatin1String(tokenPath) },
        { QStringLiteral("registration_endpoint"), base + QLatin1String(registrationPath) },
        { QStringLiteral("response_types_supported"), QJsonArray { QStringLiteral("code") } },
        { QStringLiteral("grant_types_supported"),
            QJsonArray { QStringLiteral("authorization_code"), QStringLiteral("refresh_token") } },
        { QStringLiteral("code_challenge_methods_supported"), QJsonArray { QStringLiteral("S256") } },
        { QStringLiteral("token_endpoint_auth_methods_supported"), QJsonArray { QStringLiteral("none") } },
        { QStringLiteral("scopes_supported"), QJsonArray::fromStringList(scopes.split(QLatin1Char(' '))) },
    });
}

ServiceReply OAuthRoutes::registration(const ServiceRequest& request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    // A body that does not parse gives a null document, which is not an object either.
    if (!document.isObject())
        return oauthError(400, QStringLiteral("invalid_client_metadata"), QStringLiteral("The body must be a JSON object."));
    const QJsonObject metadata = document.object();
    const auto uris = redirectUris(metadata);
    if (const auto* problem = std::get_if<QString>(&uris))
        return oauthError(400, QStringLiteral("invalid_redirect_uri"), *problem);
    const RegisteredClient client = m_store.registerClient(std::get<QStringList>(uris), metadata);
    // The answer repeats the client's metadata. The id goes in afterwards, so that it replaces any
    // "client_id" the client sent itself.
    QJsonObject answer = metadata;
    answer.insert(QStringLiteral("client_id"), client.clientId);
    answer.insert(QStringLiteral("client_id_issued_at"), QDateTime::currentSecsSinceEpoch());
    return ServiceReply::json(201, answer);
}

ServiceReply OAuthRoutes::authorization(const ServiceRequest& request)
{
    // Without a known client and one of its redirect URIs there is nowhere safe to send the
    // browser back to, so the page itself shows the error.
    const auto client = m_store.client(request.queryValue(QStringLiteral("client_id")));
    if (!client)
        return HtmlPage::reply(400, QStringLiteral("Unknown application"),
            QStringLiteral("<p>This application is not registered with the sign-in service.</p>"));
    const QString redirectUri = request.queryValue(QStringLiteral("redirect_uri"));
    // An exact comparison of texts: "app:/back/" does not match a registered "app:/back".
    if (!client->redirectUris.contains(redirectUri))
        return HtmlPage::reply(400, QStringLiteral("Invalid redirect address"),
            QStringLiteral("<p>The application asked to return to an address it did not register.</p>"));

    const QString state = request.queryValue(QStringLiteral("state"));
    // Sends an error back through the browser. It may be used only from here on, now that the
    // redirect URI is known to belong to the client. The state goes along when there is one, so
    // that the client can match the answer to its request.
    const auto refuse = [&](const QString& error, const QString& description) {
        QList<QPair<QString, QString>> items { { QStringLiteral("error"), error },
            { QStringLiteral("error_description"), description } };
        if (!state.isEmpty())
            items.append({ QStringLiteral("state"), state });
        return ServiceReply::redirect(OAuthCallback::url(redirectUri, items));
    };
    if (request.queryValue(QStringLiteral("response_type")) != QStringLiteral("code"))
        return refuse(QStringLiteral("unsupported_response_type"), QStringLiteral("Only the code flow is supported."));
    const QString challenge = request.queryValue(QStringLiteral("code_challenge"));
    // "plain" is refused, and so is a missing method, which PKCE would read as "plain":
    // codeGrant() compares digests only.
    if (challenge.isEmpty() || request.queryValue(QStringLiteral("code_challenge_method")) != QStringLiteral("S256"))
        return refuse(QStringLiteral("invalid_request"), QStringLiteral("A code challenge with method S256 is required."));
    if (state.isEmpty())
        return refuse(QStringLiteral("invalid_request"), QStringLiteral("The state parameter is required."));

    // The session holds on the server what the flow needs after the sign-in, among it the redirect
    // URI and the challenge that codeGrant() compares. The browser carries only the session's id.
    const QString sessionId = m_store.beginSession({ client->clientId, redirectUri, state, challenge });
    QUrl login = QUrl(m_settings.issuer()).adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    login.setPath(QLatin1String(SignInPages::loginPath));
    login.setQuery(QUrlQuery { { QString::fromLatin1(SignInPages::sessionParameter), sessionId } });
    return ServiceReply::redirect(login);
}

ServiceReply OAuthRoutes::token(const ServiceRequest& request)
{
    const QUrlQuery form = request.formFields();
    const QString grantType = form.queryItemValue(QStringLiteral("grant_type"), QUrl::FullyDecoded);
    // Counted ahead of the checks, so that refused requests are included in tokenRequestCount().
    m_store.countTokenRequest(grantType);
    // Compares only the start, so that "; charset=UTF-8" may follow.
    if (!request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        return uncached(oauthError(400, QStringLiteral("invalid_request"), QStringLiteral("The body must be form-encoded.")));
    const QString clientId = form.queryItemValue(QStringLiteral("client_id"), QUrl::FullyDecoded);
    // Checked before the grant type. After forgetRegistrations(), a client that tries to refresh
    // therefore gets "invalid_client", which tells it to register again, and not "invalid_grant".
    if (!m_store.client(clientId))
        return uncached(oauthError(400, QStringLiteral("invalid_client"), QStringLiteral("Unknown client.")));
    if (grantType == QStringLiteral("authorization_code"))
        return uncached(codeGrant(request, clientId));
    if (grantType == QStringLiteral("refresh_token"))
        return uncached(refreshGrant(request, clientId));
    return uncached(oauthError(400, QStringLiteral("unsupported_grant_type"), QStringLiteral("Unsupported grant type.")));
}

ServiceReply OAuthRoutes::codeGrant(const ServiceRequest& request, const QString& clientId)
{
    const QUrlQuery form = request.formFields();
    const auto field = [&](const char* name) { return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded); };
    // Redeeming comes first, since the grant it returns holds the values that the checks below
    // compare with the form.
    const auto grant = m_store.redeemCode(field("code"));
    // A code that belongs to another client gets the same answer as an unknown one.
    if (!grant || grant->clientId != clientId)
        return oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("The authorization code is invalid or was already used."));
    if (grant->redirectUri != field("redirect_uri"))
        return oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("The redirect URI does not match the authorization request."));
    // The S256 check: authorization() received only the digest, and now the client shows that it
    // holds the text behind it. Someone who merely saw the code or the challenge cannot pass.
    if (AuthorizationStore::digest(field("code_verifier")) != grant->codeChallenge)
        return oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("The code verifier does not match the code challenge."));
    // Grants name the user by subject, not by pointer, because a restart may load other demo data
    // between the sign-in and this request. The user can then be gone.
    const DemoUser* user = m_data.userWithSubject(grant->subject);
    if (!user)
        return oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("The user no longer exists."));
    return tokens(clientId, *user);
}

ServiceReply OAuthRoutes::refreshGrant(const ServiceRequest& request, const QString& clientId)
{
    const QString refreshToken = request.formFields().queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded);
    const auto grant = m_store.redeemRefreshToken(refreshToken, clientId);
    // A refused token and a vanished user both end as null here and share one answer.
    const DemoUser* user = grant ? m_data.userWithSubject(grant->subject) : nullptr;
    if (!user)
        return oauthError(400, QStringLiteral("invalid_grant"), QStringLiteral("The refresh token is invalid or was already used."));
    return tokens(clientId, *user);
}

// The common end of both grants. A refresh also hands out a new refresh token, which the client
// must store in place of the one it sent.
ServiceReply OAuthRoutes::tokens(const QString& clientId, const DemoUser& user)
{
    const QString issuer = m_settings.issuer();
    // Lifetime and time are read once, so that both tokens and "expires_in" agree even if the
    // setting changes meanwhile. A lifetime of 0 gives tokens that have expired on arrival.
    const int lifetime = m_settings.accessTokenLifetime();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return ServiceReply::json(200, QJsonObject {
        { QStringLiteral("access_token"), m_issuer.accessToken(issuer, user, now, lifetime) },
        { QStringLiteral("refresh_token"), m_store.issueRefreshToken(clientId, user.subject()) },
        { QStringLiteral("id_token"), m_issuer.idToken(issuer, user, clientId, now, lifetime) },
        { QStringLiteral("token_type"), QStringLiteral("Bearer") },
        { QStringLiteral("expires_in"), lifetime },
    });
}
