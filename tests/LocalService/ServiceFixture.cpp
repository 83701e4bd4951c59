/*
 * Drives a running local service over HTTP for the tests, waiting for one answer before the next
 * request goes out. SetUp starts the service and copies its base address to serviceUrl, which
 * url() puts in front of each path. The sign-in steps feed one another: registerClient gives a
 * client id, authorizationUrl makes the request, browserCallback walks it through a scripted
 * browser, authorizationCode takes the code from the callback, and codeExchange fills the form for
 * the token endpoint. The fixed challenge goes into the request and the fixed verifier into the
 * form, so changing one alone breaks the exchange.
 */
#include "ServiceFixture.h"

#include "support/Await.h"
#include "support/ScriptedWebAuthSession.h"

#include <QJsonArray>
#include <QJsonDocument>

using testing_support::await;

void ServiceFixture::SetUp()
{
    ASSERT_TRUE(service.start());
    serviceUrl = service.baseUrl();
}

QUrl ServiceFixture::url(const QString& pathAndQuery) const
{
    return QUrl(serviceUrl.toString() + pathAndQuery);
}

LoopbackHttp::Response ServiceFixture::get(const QString& pathAndQuery, LoopbackHttp::Headers headers)
{
    return await(http.get(url(pathAndQuery), std::move(headers)));
}

LoopbackHttp::Response ServiceFixture::getUrl(const QUrl& url)
{
    return await(http.get(url));
}

LoopbackHttp::Response ServiceFixture::postForm(const QString& path, const QUrlQuery& fields)
{
    return await(http.postForm(url(path), fields));
}

LoopbackHttp::Response ServiceFixture::postJson(const QString& path, const QJsonObject& body)
{
    return await(http.postJson(url(path), body));
}

QString ServiceFixture::registerClient(const QStringList& redirectUris)
{
    const auto response = postJson(QStringLiteral("/oauth2/register"), QJsonObject {
        { QStringLiteral("client_name"), QStringLiteral("Quenlark for Linux") },
        { QStringLiteral("application_type"), QStringLiteral("native") },
        { QStringLiteral("redirect_uris"), QJsonArray::fromStringList(redirectUris) },
        { QStringLiteral("grant_types"), QJsonArray { QStringLiteral("authorization_code"), QStringLiteral("refresh_token") } },
        { QStringLiteral("response_types"), QJsonArray { QStringLiteral("code") } },
        { QStringLiteral("token_endpoint_auth_method"), QStringLiteral("none") },
        { QStringLiteral("scope"), QStringLiteral("openid profile email offline_access") },
    });
    // EXPECT, because an ASSERT returns without a value and does not compile in a function with a
    // result. After a refusal the caller goes on with an empty id.
    EXPECT_EQ(response.status, 201) << response.body.constData();
    return response.json().value(QStringLiteral("client_id")).toString();
}

QUrl ServiceFixture::authorizationUrl(const QString& clientId, const QList<QPair<QString, QString>>& changes) const
{
    QList<QPair<QString, QString>> items {
        { QStringLiteral("response_type"), QStringLiteral("code") },
        { QStringLiteral("client_id"), clientId },
        { QStringLiteral("redirect_uri"), redirectUri },
        { QStringLiteral("scope"), QStringLiteral("openid profile email offline_access") },
        { QStringLiteral("state"), QStringLiteral("state-1") },
        { QStringLiteral("code_challenge"), challenge },
        { QStringLiteral("code_challenge_method"), QStringLiteral("S256") },
    };
    for (const auto& [name, value] : changes) {
        // The old item goes first, so a name never appears twice. { "state", "" } leaves the
        // request without a state, while a new redirect_uri moves to the end of the query.
        items.removeIf([&](const auto& item) { return item.first == name; });
        if (!value.isEmpty())
            items.append({ name, value });
    }
    QUrl result = url(QStringLiteral("/oauth2/authorize"));
    QUrlQuery query;
    query.setQueryItems(items);
    result.setQuery(query);
    return result;
}

QUrl ServiceFixture::browserCallback(const QUrl& start)
{
    ScriptedWebAuthSession browser({}, nullptr);
    const auto outcome = await(browser.run(start, QStringLiteral("quenlark"), true, nullptr));
    EXPECT_EQ(outcome.kind, WebAuthSession::Outcome::Kind::callback) << qPrintable(outcome.errorDescription);
    return outcome.url;
}

QString ServiceFixture::authorizationCode(const QString& clientId, const QString& forRedirectUri)
{
    // The redirect URI given here must also be in the later token request. codeExchange fills in
    // the default one, so a code for another URI needs that field changed.
    const QUrl callback = browserCallback(authorizationUrl(clientId, { { QStringLiteral("redirect_uri"), forRedirectUri } }));
    return QUrlQuery(callback).queryItemValue(QStringLiteral("code"));
}

QUrlQuery ServiceFixture::codeExchange(const QString& clientId, const QString& code) const
{
    return QUrlQuery {
        { QStringLiteral("grant_type"), QStringLiteral("authorization_code") },
        { QStringLiteral("code"), code },
        { QStringLiteral("redirect_uri"), redirectUri },
        { QStringLiteral("client_id"), clientId },
        { QStringLiteral("code_verifier"), verifier },
    };
}

QJsonObject ServiceFixture::signIn(QString* clientId)
{
    const QString client = registerClient();
    if (clientId)
        *clientId = client;
    const auto response = postForm(QStringLiteral("/oauth2/token"), codeExchange(client, authorizationCode(client)));
    EXPECT_EQ(response.status, 200) << response.body.constData();
    return response.json();
}

QJsonObject ServiceFixture::claims(const QString& token)
{
    const QList<QByteArray> parts = token.toLatin1().split('.');
    // A signed token has three parts, header, claims and signature, and only the middle one is
    // read; the signature is not verified. Text of another shape gives an empty object, whose
    // members then read as empty strings.
    if (parts.size() != 3)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding)).object();
}

LoopbackHttp::Headers ServiceFixture::bearer(const QString& token)
{
    return { { "Authorization", "Bearer " + token.toLatin1() } };
}
