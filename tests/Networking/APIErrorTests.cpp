/*
 * Checks the text, code, kind and status an APIError gives for the ways a request can fail. Errors
 * are made directly through its static functions, with bodies written out in the tables, so
 * nothing is sent. The last test differs in that it changes the bundle information AppConfig holds
 * for the whole process and has to put it back at the end.
 */
#include "Networking/APIError.h"
#include "Platform/BundleInfo.h"
#include "Support/AppConfig.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

TEST(APIError, HttpTextPrefersATrimmedMessageThenTheRawBody)
{
    struct Case {
        int status;
        const char* body;
        const char* expected;
    };
    // A body that is valid JSON is never shown itself: its message is used if it is text and not
    // blank after trimming, otherwise the sentence with the status. A body that is not JSON is
    // shown trimmed, and a blank one gives the sentence again. The \n inside the raw strings is a
    // JSON escape, so "  Name is taken \n" is trimmed after decoding. The last case has text after
    // the object, which makes the whole body invalid JSON, so it is shown as it came.
    for (const Case& c : {
             Case { 502, "", "The server returned HTTP 502." },
             Case { 502, "  \n\t \n", "The server returned HTTP 502." },
             Case { 500, "<html><body>Bad gateway</body></html>\n", "<html><body>Bad gateway</body></html>" },
             Case { 503, "Service Unavailable", "Service Unavailable" },
             Case { 422, R"({"message":"  Name is taken \n"})", "Name is taken" },
             Case { 422, R"({"message":""})", "The server returned HTTP 422." },
             Case { 422, R"({"message":"   "})", "The server returned HTTP 422." },
             Case { 422, R"({"error":"nope"})", "The server returned HTTP 422." },
             Case { 422, R"({"message":42})", "The server returned HTTP 422." },
             Case { 422, R"({"message":null})", "The server returned HTTP 422." },
             Case { 422, R"({"message":{"text":"x"}})", "The server returned HTTP 422." },
             Case { 422, "[1,2]", "The server returned HTTP 422." },
             Case { 422, R"("a bare string")", "The server returned HTTP 422." },
             Case { 422, "{}", "The server returned HTTP 422." },
             Case { 400, R"({"code":"invalid_credentials","message":"Wrong password"})", "Wrong password" },
             Case { 0, "", "The server returned HTTP 0." },
             Case { 409, R"({"message":"first"} trailing)", R"({"message":"first"} trailing)" },
         }) {
        EXPECT_EQ(APIError::http(c.status, QString::fromUtf8(c.body)).message(), QString::fromUtf8(c.expected)) << c.body;
    }
}

TEST(APIError, CodeIsTheTextCodeOfAnHttpObjectBody)
{
    struct Case {
        const char* body;
        std::optional<QString> code;
    };
    // Unlike the message, the code is kept exactly, spaces included, since it is compared and not
    // shown. It counts only as text at the top level of an object: a number, null, or an object
    // inside an array gives none.
    for (const Case& c : {
             Case { R"({"code":"invalid_credentials","message":"m"})", QStringLiteral("invalid_credentials") },
             Case { R"( {"code":" spaced "} )", QStringLiteral(" spaced ") },
             Case { R"({"code":42})", std::nullopt },
             Case { R"({"code":null})", std::nullopt },
             Case { R"({"message":"m"})", std::nullopt },
             Case { R"([{"code":"x"}])", std::nullopt },
             Case { R"("code")", std::nullopt },
             Case { "not json", std::nullopt },
             Case { "", std::nullopt },
         }) {
        EXPECT_EQ(APIError::http(400, QString::fromUtf8(c.body)).code(), c.code) << c.body;
    }
    // As an http body this text would yield the code "x". The other kinds take it as plain text
    // and must not look inside.
    const QString body = QStringLiteral(R"({"code":"x"})");
    EXPECT_FALSE(APIError::transport(body).code());
    EXPECT_FALSE(APIError::decoding(body).code());
    EXPECT_FALSE(APIError::notSignedIn().code());
}

TEST(APIError, FixedTexts)
{
    EXPECT_EQ(APIError::transport(QStringLiteral("The network connection was lost.")).message(),
        QStringLiteral("The network connection was lost."));
    // The detail from the decoder is kept after a fixed opening sentence, so the place of the bad
    // value stays visible.
    EXPECT_EQ(APIError::decoding(QStringLiteral("items[0].id: value is missing")).message(),
        QStringLiteral("Couldn't read the server's response. items[0].id: value is missing"));
    EXPECT_EQ(APIError::notSignedIn().message(), QStringLiteral("Sign in to load your feeds."));
    EXPECT_EQ(APIError::unauthorized().message(), QStringLiteral("Your session expired. Sign in again."));
    EXPECT_EQ(APIError::http(404, QString()).kind(), APIError::Kind::http);
    EXPECT_EQ(APIError::http(404, QString()).status(), 404);
}

TEST(APIError, TokenRejectedTextDependsOnTheBuildChannel)
{
    const QString production = QStringLiteral("The server could not verify your sign-in. Please sign in again or contact support.");
    // The developer text joins its three sentences with exactly 13 spaces, and the comparison is
    // exact.
    const QString spaces(13, QLatin1Char(' '));
    const QString developer = QStringLiteral("The API accepted the sign-in but rejected the token it issued.") + spaces
        + QStringLiteral("The AuthKit issuer in Settings (Ctrl+,) has to match the server's") + spaces
        + QStringLiteral("AUTHKIT_ISSUER_URL, or the server won't trust tokens from it.");
    struct Case {
        std::optional<QString> channel;
        QString expected;
    };
    // A build without a channel counts as production, so a forgotten setting shows the general
    // text and not the configuration hints. The other two channels get the developer text.
    for (const Case& c : { Case { QStringLiteral("production"), production },
             Case { std::nullopt, production },
             Case { QStringLiteral("local"), developer },
             Case { QStringLiteral("preview"), developer } }) {
        QJsonObject info;
        // For the case without a channel the key is left out entirely, not stored as an empty
        // string.
        if (c.channel)
            info.insert(QStringLiteral("QuenlarkBuildChannel"), *c.channel);
        // Has to be set before the error is made, because the channel decides its text.
        AppConfig::useBundleInfo(BundleInfo(info));
        EXPECT_EQ(APIError::tokenRejected().message(), c.expected) << c.channel.value_or(QStringLiteral("(none)")).toStdString();
    }
    // Restores the real bundle information for tests that run later in the same process.
    AppConfig::useBundleInfo(BundleInfo::main());
}

} // namespace
