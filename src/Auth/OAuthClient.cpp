/*
 * Obtains and renews tokens from one OAuth issuer: a browser sign-in with an authorization code
 * and PKCE, and a refresh without a browser. Both fetch and check the issuer's discovery document
 * first, and both end by posting a form to its token endpoint. A sign-in also needs a client id,
 * stored earlier or obtained by registration, and a browser session whose callback brings the
 * code. Failures travel as exceptions: TransportError where a request after discovery got no HTTP
 * answer, OAuthError for discovery failures, refusals and unusable answers.
 */
#include "Auth/OAuthClient.h"

#include "Auth/OAuthError.h"
#include "Auth/PKCE.h"
#include "Networking/HTTPTransfer.h"
#include "Networking/TransportError.h"
#include "Platform/WebAuthSession.h"
#include "Support/AppConfig.h"
#include "Support/JSONDecodeError.h"
#include "Support/URLPolicy.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrlQuery>
#include <QWindow>

namespace {

constexpr int requestTimeoutMs = 60000;
// Sent both at registration and in the authorization request, so the client asks for just what it
// registered. "offline_access" requests the refresh token that later renewals need.
const QString scope = QStringLiteral("openid profile email offline_access");

// Lets two issuers that differ only in trailing slashes compare equal, and keeps the discovery
// path from getting a double slash.
QString withoutTrailingSlashes(QString text)
{
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QNetworkRequest request(const QUrl& url)
{
    QNetworkRequest request(url);
    // Qt aborts the transfer when no bytes move for this long, so a slow but steady answer may
    // take more than 60 seconds in all.
    request.setTransferTimeout(requestTimeoutMs);
    return request;
}

TransportError transportError(const HTTPTransfer& transfer)
{
    return TransportError(transfer.transportError, transfer.transportErrorText);
}

QString bodyText(const QByteArray& body, const QString& fallback)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // One invalid UTF-8 sequence makes the whole result the fallback, so the person never sees
    // half-decoded text. An empty body is valid and gives an empty string, not the fallback.
    const QString text = decoder.decode(body);
    return decoder.hasError() ? fallback : text;
}

} // namespace

OAuthClient::OAuthClient(QUrl issuer, std::unique_ptr<QNetworkAccessManager> network, QObject* parent)
    : QObject(parent)
    , m_issuer(std::move(issuer))
    , m_network(std::move(network))
{
}

OAuthClient::~OAuthClient() = default;

QUrl OAuthClient::discoveryURL(const QUrl& issuer)
{
    QUrl url = issuer;
    // An issuer path of "/auth/" gives "/auth/.well-known/oauth-authorization-server"; an empty
    // path gives the well-known path alone.
    url.setPath(withoutTrailingSlashes(issuer.path()) + QStringLiteral("/.well-known/oauth-authorization-server"));
    return url;
}

QCoro::Task<OAuthMetadata> OAuthClient::metadata()
{
    // Held to the same rule as the endpoints the document names.
    if (!URLPolicy::isSecureOrLoopback(m_issuer))
        throw OAuthError::discoveryFailed(QStringLiteral("The sign-in service address must use https."));
    const QUrl url = discoveryURL(m_issuer);
    const HTTPTransfer transfer = co_await HTTPTransfer::send(*m_network, request(url), "GET");
    if (!transfer.isHTTP())
        throw OAuthError::discoveryFailed(transfer.transportErrorText);
    if (!transfer.isSuccess())
        throw OAuthError::discoveryFailed(QStringLiteral("Unexpected response from %1.").arg(url.toString()));
    OAuthMetadata metadata;
    // A document that does not decode is reported like one that could not be fetched, so callers
    // handle one kind of discovery failure.
    try {
        metadata = OAuthMetadata::decode(transfer.body);
    } catch (const JSONDecodeError& error) {
        throw OAuthError::discoveryFailed(error.message());
    }
    checkEndpoints(metadata);
    co_return metadata;
}

void OAuthClient::checkEndpoints(const OAuthMetadata& metadata) const
{
    // A document that names another issuer, or endpoints without transport security, could
    // send the person's credentials and codes elsewhere.
    if (withoutTrailingSlashes(metadata.issuer) != withoutTrailingSlashes(m_issuer.toString()))
        throw OAuthError::discoveryFailed(QStringLiteral("The sign-in service identified itself as another issuer."));
    // A missing registration endpoint passes here: it is needed only when no client id is stored,
    // and clientID() refuses in that case.
    const bool secure = URLPolicy::isSecureOrLoopback(metadata.authorizationEndpoint)
        && URLPolicy::isSecureOrLoopback(metadata.tokenEndpoint)
        && (!metadata.registrationEndpoint || URLPolicy::isSecureOrLoopback(*metadata.registrationEndpoint));
    if (!secure)
        throw OAuthError::discoveryFailed(QStringLiteral("The sign-in service offered an insecure address."));
}

// Returns the stored id without a request; otherwise registers this installation and stores the
// new id, so the next call takes the short way. The metadata comes by value because the coroutine
// suspends, and a reference could outlive the caller's object.
QCoro::Task<QString> OAuthClient::clientID(OAuthMetadata metadata)
{
    if (const auto stored = AppConfig::registeredClientID(m_issuer))
        co_return *stored;
    if (!metadata.registrationEndpoint)
        throw OAuthError::registrationFailed(QStringLiteral("The issuer does not support dynamic registration."));

    QNetworkRequest registration = request(*metadata.registrationEndpoint);
    registration.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A desktop program cannot keep a client secret, so it registers as a public client with the
    // authentication method "none"; the PKCE verifier ties the code to this sign-in instead.
    const QJsonObject body {
        {QStringLiteral("client_name"), QStringLiteral("Quenlark for Linux")},
        {QStringLiteral("application_type"), QStringLiteral("native")},
        {QStringLiteral("redirect_uris"), QJsonArray {AppConfig::redirectURI()}},
        {QStringLiteral("grant_types"), QJsonArray {QStringLiteral("authorization_code"), QStringLiteral("refresh_token")}},
        {QStringLiteral("response_types"), QJsonArray {QStringLiteral("code")}},
        {QStringLiteral("token_endpoint_auth_method"), QStringLiteral("none")},
        {QStringLiteral("scope"), scope},
    };
    const HTTPTransfer transfer = co_await HTTPTransfer::send(
        *m_network, registration, "POST", QJsonDocument(body).toJson(QJsonDocument::Compact));
    if (!transfer.isHTTP())
        throw transportError(transfer);
    if (transfer.isSuccess()) {
        const QJsonDocument answer = QJsonDocument::fromJson(transfer.body);
        const QJsonValue id = answer.object().value(QStringLiteral("client_id"));
        // A success status without a string "client_id" counts as a failure too: nothing is
        // stored, and the throw below reports the body.
        if (answer.isObject() && id.isString()) {
            AppConfig::setRegisteredClientID(id.toString(), m_issuer);
            co_return id.toString();
        }
    }
    throw OAuthError::registrationFailed(
        OAuthError::serverText(bodyText(transfer.body, QStringLiteral("Unknown error."))));
}

QUrl OAuthClient::authorizationURL(const OAuthMetadata& metadata, const QString& clientID, const QString& state,
    const QString& codeChallenge)
{
    QUrlQuery query;
    query.setQueryItems({
        {QStringLiteral("response_type"), QStringLiteral("code")},
        {QStringLiteral("client_id"), clientID},
        {QStringLiteral("redirect_uri"), AppConfig::redirectURI()},
        {QStringLiteral("scope"), scope},
        {QStringLiteral("state"), state},
        {QStringLiteral("code_challenge"), codeChallenge},
        {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
    });
    QUrl url = metadata.authorizationEndpoint;
    url.setQuery(QString());
    // Values are encoded as query items: reserved characters other than ":" and "/" escaped.
    QString encoded;
    // Spaces become "%20", so the scope starts "openid%20profile", while the "://" of a redirect
    // address stays readable.
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(name, ":/"));
        encoded += QLatin1Char('=');
        encoded += QString::fromLatin1(QUrl::toPercentEncoding(value, ":/"));
    }
    // The text is already encoded, so it is taken as it stands, without Qt's tolerant correction
    // of stray characters.
    url.setQuery(encoded, QUrl::StrictMode);
    return url;
}

// The steps build on each other: discovery gives the endpoints, the client id must be settled
// before the authorization address is built, and the verifier made here is held back until the
// exchange.
QCoro::Task<TokenResponse> OAuthClient::signIn(QWindow* anchor, bool createAccount)
{
    m_presentationAnchor = anchor;
    const OAuthMetadata discovered = co_await metadata();
    // Asked before clientID(), which stores an id itself: asked afterwards, a registration made a
    // moment ago would look like an old one and be probed for nothing.
    const bool registeredBefore = AppConfig::registeredClientID(m_issuer).has_value();
    QString id = co_await clientID(discovered);

    // The browser gets only the challenge derived from the verifier. The verifier goes to the
    // token endpoint alone, so a code picked up on its way back cannot be exchanged without it.
    const QString verifier = PKCE::randomURLSafeString(32);
    const QString challenge = PKCE::codeChallenge(verifier);
    const QString state = PKCE::randomURLSafeString(16);
    // A server that lost its registrations would show its error in the browser and never
    // call back: such a client registers again first.
    if (registeredBefore && !co_await knowsClient(discovered, id)) {
        AppConfig::forgetRegisteredClientID(m_issuer);
        id = co_await clientID(discovered);
    }
    const QUrl authorization = authorizationURL(discovered, id, state, challenge);

    QUrl callback;
    // Only account creation looks up another page first and asks for an ephemeral session. Both
    // branches leave a callback that is read against the same state.
    if (createAccount) {
        const QUrl signUp = co_await signUpPage(authorization);
        callback = co_await presentWebAuth(signUp, true);
    } else {
        callback = co_await presentWebAuth(authorization, false);
    }

    // The redirect address and client id must repeat those of the authorization request, or the
    // server refuses the code. That is why `id` is the one replaced above if the client had to
    // register again.
    const QList<std::pair<QString, QString>> form {
        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
        {QStringLiteral("code"), codeFromCallback(callback, state)},
        {QStringLiteral("redirect_uri"), AppConfig::redirectURI()},
        {QStringLiteral("client_id"), id},
        {QStringLiteral("code_verifier"), verifier},
    };
    co_return co_await exchange(discovered.tokenEndpoint, form);
}

QCoro::Task<bool> OAuthClient::knowsClient(OAuthMetadata metadata, QString clientID)
{
    // Only the client and its return address: without a response type the request asks for
    // nothing, so the server starts no authorization, and the attempt's state and challenge
    // go to the browser alone.
    QUrlQuery query;
    query.setQueryItems({
        {QStringLiteral("client_id"), clientID},
        {QStringLiteral("redirect_uri"), AppConfig::redirectURI()},
    });
    QUrl url = metadata.authorizationEndpoint;
    url.setQuery(query);
    QNetworkRequest probe = request(url);
    // The status that counts is the authorization endpoint's own. If a redirect were followed, the
    // answer would be that of the page it leads to, and a 400 there would look like an unknown
    // client.
    probe.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const HTTPTransfer transfer = co_await HTTPTransfer::send(*m_network, probe, "GET");
    // With an unknown client there is nowhere safe to send the browser back to, so the server
    // refuses the request itself. Anything else (a redirect with an error, a page, no answer)
    // is left to the browser.
    co_return !(transfer.status == 400 || transfer.status == 401);
}

// Sends the authorization request from the app instead of the browser and derives the sign-up page
// from the address in the answer, not from its body.
QCoro::Task<QUrl> OAuthClient::signUpPage(QUrl authorizationURL)
{
    const HTTPTransfer transfer = co_await HTTPTransfer::send(*m_network, request(authorizationURL), "GET");
    if (!transfer.isHTTP())
        throw transportError(transfer);
    // Stays empty on a failing status, on an answer without an address and when signUpURL() finds
    // no page; all three end in the same message.
    std::optional<QUrl> signUp;
    if (transfer.isSuccess() && !transfer.url.isEmpty())
        signUp = signUpURL(transfer.url, m_issuer);
    if (!signUp)
        throw OAuthError::tokenExchangeFailed(QStringLiteral("Couldn't open account creation. Please try again."));
    co_return *signUp;
}

// Prefers the window given to signIn(), then the focused one, then the first top-level one.
// Returns nullptr when the application has no window, so the session must cope with having no
// anchor.
QWindow* OAuthClient::presentationAnchor() const
{
    if (m_presentationAnchor)
        return m_presentationAnchor;
    if (QWindow* focused = QGuiApplication::focusWindow())
        return focused;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}

QCoro::Task<QUrl> OAuthClient::presentWebAuth(QUrl url, bool prefersEphemeralSession)
{
    // Held in a member, not a local, so it belongs to the client while this coroutine waits.
    // Another call on the same client replaces it.
    m_webAuthSession = WebAuthSession::make();
    if (!m_webAuthSession)
        throw OAuthError::tokenExchangeFailed(QStringLiteral("Couldn't open the sign-in window."));
    const WebAuthSession::Outcome outcome = co_await m_webAuthSession->run(
        url, AppConfig::callbackScheme(), prefersEphemeralSession, presentationAnchor());
    // Cancelling has an error of its own, so a caller can tell the person's choice from a failure.
    // `closed` leaves the switch and reaches the throw at the end.
    switch (outcome.kind) {
    case WebAuthSession::Outcome::Kind::callback:
        co_return outcome.url;
    case WebAuthSession::Outcome::Kind::cancelled:
        throw OAuthError::cancelled();
    case WebAuthSession::Outcome::Kind::failed:
        throw OAuthError::tokenExchangeFailed(outcome.errorDescription);
    case WebAuthSession::Outcome::Kind::refusedToStart:
        throw OAuthError::tokenExchangeFailed(QStringLiteral("Couldn't open the sign-in window."));
    case WebAuthSession::Outcome::Kind::closed:
        break;
    }
    throw OAuthError::tokenExchangeFailed(QStringLiteral("The sign-in window closed unexpectedly."));
}

QCoro::Task<TokenResponse> OAuthClient::exchange(QUrl endpoint, QList<std::pair<QString, QString>> form)
{
    QNetworkRequest tokenRequest = request(endpoint);
    tokenRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QByteArray body;
    for (const auto& [name, value] : form) {
        if (!body.isEmpty())
            body += '&';
        // Names and values are escaped separately, before the separators are added, so a token's
        // own characters cannot split the form: "a+b&c" is sent as "a%2Bb%26c".
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    const HTTPTransfer transfer = co_await HTTPTransfer::send(*m_network, tokenRequest, "POST", body);
    if (!transfer.isHTTP())
        throw transportError(transfer);
    if (transfer.isSuccess())
        co_return TokenResponse::decode(transfer.body);
    // A failing server's body (an error page, its own JSON) means nothing to the person.
    if (transfer.status >= 500) {
        // Thrown before the body is parsed, so a 503 that happens to carry "invalid_client" does
        // not cost this installation its registration.
        throw OAuthError::tokenExchangeFailed(
            QStringLiteral("The sign-in service is not working right now (status %1). Please try again later.").arg(transfer.status));
    }

    // A body that is not JSON gives an empty object and so an empty code: the registration is kept
    // and the raw text becomes the detail.
    const QJsonDocument answer = QJsonDocument::fromJson(transfer.body);
    const QJsonObject object = answer.object();
    const QJsonValue description = object.value(QStringLiteral("error_description"));
    const QJsonValue error = object.value(QStringLiteral("error"));
    const QString code = error.toString();
    if (code == QLatin1String("invalid_client")) {
        // The server forgot this installation: register again at the next sign-in.
        AppConfig::forgetRegisteredClientID(m_issuer);
    }
    // The description wins over the bare code, and the code over the raw body:
    // {"error":"invalid_grant"} alone gives the detail "invalid_grant".
    QString detail;
    if (answer.isObject() && description.isString())
        detail = description.toString();
    else if (answer.isObject() && error.isString())
        detail = error.toString();
    else
        detail = bodyText(transfer.body, QStringLiteral("Unknown error."));
    detail = OAuthError::serverText(detail);
    // These two codes mean that trying again with the same grant cannot work, so they get a
    // separate error. Others, such as "invalid_request" or a 429 without a code, become an
    // ordinary failure; AuthStore keeps its session unless the error refuses the grant.
    if (code == QLatin1String("invalid_client") || code == QLatin1String("invalid_grant"))
        throw OAuthError::grantRefused(detail);
    throw OAuthError::tokenExchangeFailed(detail);
}

// Discovers anew on each call, so the refresh token goes only to an endpoint that has just passed
// the issuer and address checks.
QCoro::Task<TokenResponse> OAuthClient::refresh(QString refreshToken)
{
    const OAuthMetadata discovered = co_await metadata();
    // Reads the stored id instead of calling clientID(), which could register a new one: a refresh
    // token belongs to the client it was issued to, and another id could not use it.
    const auto id = AppConfig::registeredClientID(m_issuer);
    // A registration lost on this machine (a damaged settings file): nothing to send. The
    // authentication store ends such a session before it gets here.
    if (!id)
        throw OAuthError::tokenExchangeFailed(QStringLiteral("This app is no longer registered with the sign-in service."));
    const QList<std::pair<QString, QString>> form {
        {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("client_id"), *id},
    };
    co_return co_await exchange(discovered.tokenEndpoint, form);
}
