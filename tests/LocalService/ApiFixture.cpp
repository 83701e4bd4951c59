/*
 * Signs in before each test and sends the REST requests of the route tests, whose answers the
 * remaining helpers unpack or check. The token from sign-in is kept in a field that is read again
 * for each request, so a test that replaces it changes what later calls send.
 */
#include "ApiFixture.h"

#include "support/Await.h"

#include <QJsonDocument>

using testing_support::await;

void ApiFixture::SetUp()
{
    ServiceFixture::SetUp();
    // A test that needs to see work still under way sets a duration again.
    service.setSimulatedWorkDuration(0);
    accessToken = signIn().value(QStringLiteral("access_token")).toString();
    // A fatal failure in SetUp makes GoogleTest skip the test body.
    ASSERT_FALSE(accessToken.isEmpty());
}

LoopbackHttp::Response ApiFixture::call(const QByteArray& method, const QString& path, const QByteArray& body,
    const QByteArray& contentType)
{
    LoopbackHttp::Headers headers = bearer(accessToken);
    headers.append({ "Content-Type", contentType });
    return await(http.send(url(QStringLiteral("/api/v1") + path), method, headers, body));
}

LoopbackHttp::Response ApiFixture::call(const QByteArray& method, const QString& path, const QJsonObject& body)
{
    return call(method, path, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QJsonValue ApiFixture::dataJson(const LoopbackHttp::Response& response)
{
    return response.json().value(QStringLiteral("data"));
}

void ApiFixture::expectError(const LoopbackHttp::Response& response, int status, const QString& code)
{
    EXPECT_EQ(response.status, status) << response.body.constData();
    const QJsonObject envelope = response.json();
    EXPECT_EQ(envelope.value(QStringLiteral("status")).toString(), QStringLiteral("error")) << response.body.constData();
    EXPECT_EQ(envelope.value(QStringLiteral("code")).toString(), code) << response.body.constData();
}

void ApiFixture::expectRefusals(const std::vector<Refusal>& refusals)
{
    for (const Refusal& refusal : refusals) {
        // The checks in expectError are shared, so the name tells which row failed.
        SCOPED_TRACE(refusal.name);
        expectError(call(refusal.method, refusal.path, refusal.body), refusal.status, refusal.code);
    }
}
