/*
 * Exercises the API client from URL building to decoded answers. Most tests run it against fake
 * credentials and a fake transport, which hands out queued answers in order and keeps the requests
 * it was given, so a test can check both the result and what was sent. A call encodes its body,
 * obtains a token, sends, renews the token once after a 401, and then decodes the envelope's data.
 * The last test swaps in the real transport and two local HTTP servers to check redirects.
 */
#include "Networking/APIClient.h"
#include "Networking/NetworkTransport.h"
#include "Networking/PathSegmentError.h"
#include "Support/JSONEncodeError.h"
#include "support/APIErrorOf.h"
#include "support/Await.h"
#include "support/FakeAPIClient.h"
#include "support/StaticHttpServer.h"

#include <QNetworkRequest>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>

using testing_support::apiErrorOf;
using testing_support::await;
using testing_support::FakeAPIClient;

namespace {

APIRequest get(QString path, APIQuery query = {})
{
    return APIRequest { "GET", std::move(path), std::move(query), std::nullopt, QStringLiteral("application/json") };
}

// Trailing slashes of the base collapse and its own query and fragment are dropped, while its path
// prefix is kept: "/a?x=1#top" becomes "/a/api/v1/channels".
TEST(APIRequest, PathGoesUnderTheBaseURLAndApiV1)
{
    struct Case {
        const char* base;
        const char* expected;
    };
    for (const Case& c : {
             Case { "https://api.quenlark.test", "https://api.quenlark.test/api/v1/channels" },
             Case { "https://api.quenlark.test/", "https://api.quenlark.test/api/v1/channels" },
             Case { "https://api.quenlark.test/prefix", "https://api.quenlark.test/prefix/api/v1/channels" },
             Case { "https://api.quenlark.test/prefix//", "https://api.quenlark.test/prefix/api/v1/channels" },
             Case { "http://127.0.0.1:18081/", "http://127.0.0.1:18081/api/v1/channels" },
             Case { "https://api.quenlark.test/a?x=1#top", "https://api.quenlark.test/a/api/v1/channels" },
         }) {
        EXPECT_EQ(get(QStringLiteral("/channels")).url(QUrl(QString::fromLatin1(c.base))).toString(QUrl::FullyEncoded),
            QString::fromLatin1(c.expected))
            << c.base;
    }
}

TEST(APIRequest, EncodedSegmentsStayOneSegment)
{
    const QUrl base(QStringLiteral("https://api.quenlark.test/"));
    const QString path = QStringLiteral("/connected-accounts/") + APIClient::pathID(QStringLiteral("a/b?c#d%e")) + QStringLiteral("/sync");
    const QUrl url = get(path).url(base);
    // The path is read fully encoded because the default form of QUrl::path() decodes it, which
    // would turn %2F back into a slash and hide a lost escape.
    EXPECT_EQ(url.path(QUrl::FullyEncoded), QStringLiteral("/api/v1/connected-accounts/a%2Fb%3Fc%23d%25e/sync"));
    EXPECT_FALSE(url.hasQuery());
    EXPECT_FALSE(url.hasFragment());
}

TEST(APIRequest, QueryIsSortedByNameWithoutAbsentItems)
{
    const QUrl base(QStringLiteral("https://api.quenlark.test"));
    // The items are deliberately out of order. "direction" has no value, so it must vanish
    // completely, not appear as "direction=".
    const APIQuery query {
        { QStringLiteral("limit"), QStringLiteral("25") },
        { QStringLiteral("include_total"), QStringLiteral("false") },
        { QStringLiteral("feed_id"), QStringLiteral("9") },
        { QStringLiteral("direction"), std::nullopt },
        { QStringLiteral("cursor"), QStringLiteral("c1") },
        { QStringLiteral("channel_id"), QStringLiteral("3") },
    };
    EXPECT_EQ(get(QStringLiteral("/feed-items"), query).url(base).query(QUrl::FullyEncoded),
        QStringLiteral("channel_id=3&cursor=c1&feed_id=9&include_total=false&limit=25"));

    const APIQuery nothing { { QStringLiteral("around_id"), std::nullopt }, { QStringLiteral("cursor"), std::nullopt } };
    // QUrl tells a missing query from an empty one, and an empty one would leave a trailing "?".
    // With no items left, the query must not be set at all.
    const QUrl bare = get(QStringLiteral("/feed-items"), nothing).url(base);
    EXPECT_FALSE(bare.hasQuery());
    EXPECT_FALSE(bare.toString(QUrl::FullyEncoded).contains(QLatin1Char('?')));

    // Present but empty is still sent.
    EXPECT_EQ(get(QStringLiteral("/channels/search"), { { QStringLiteral("q"), QString() } }).url(base).query(QUrl::FullyEncoded),
        QStringLiteral("q="));
}

TEST(APIRequest, QueryValuesReachTheServiceUnchanged)
{
    // "+" would read as a space and "&", "=" or "#" would cut the value: all are escaped.
    struct Case {
        const char* value;
        const char* encoded;
    };
    // Escapes are made from UTF-8 bytes, so the single letter "é" becomes %C3%A9. The last case
    // shows that hyphen, underscore, dot and tilde stay as they are in a query, unlike in
    // pathID().
    for (const Case& c : {
             Case { "C++", "C%2B%2B" },
             Case { "a b&c=d", "a%20b%26c%3Dd" },
             Case { "ab+/cd==", "ab%2B%2Fcd%3D%3D" },
             Case { "100%#x?", "100%25%23x%3F" },
             Case { "caf\xc3\xa9", "caf%C3%A9" },
             Case { "a-b_c.d~e", "a-b_c.d~e" },
         }) {
        const QString value = QString::fromUtf8(c.value);
        const QUrl url = get(QStringLiteral("/search"), { { QStringLiteral("q"), value } }).url(QUrl(QStringLiteral("https://h")));
        EXPECT_EQ(url.query(QUrl::FullyEncoded), QStringLiteral("q=") + QString::fromLatin1(c.encoded)) << c.value;
        // The complete encoded URL is compared too, since building it must not escape the percent
        // signs a second time or undo them.
        EXPECT_EQ(url.toEncoded(), QByteArray("https://h/api/v1/search?q=") + c.encoded) << c.value;
    }
}

// Stricter than URL rules demand: underscore, dot and tilde are escaped as well. A percent sign is
// always treated as plain text, so "%2F" becomes "%252F" and an already escaped id must not be
// passed in. Letters, marks and digits are judged by whole code point, so a surrogate pair is
// either kept or escaped as one character, as the last two cases show.
TEST(APIClientPathID, EncodesAllButLettersMarksDigitsAndHyphen)
{
    struct Case {
        const char* id;
        const char* expected;
    };
    for (const Case& c : {
             Case { "3f2504e0-4f89-11d3-9a0c-0305e82c3301", "3f2504e0-4f89-11d3-9a0c-0305e82c3301" },
             Case { "a/b", "a%2Fb" },
             Case { "a_b", "a%5Fb" },
             Case { "a.b", "a%2Eb" },
             Case { "a b", "a%20b" },
             Case { "a~b", "a%7Eb" },
             Case { "%2F", "%252F" },
             Case { "...", "%2E%2E%2E" },
             Case { "caf\xc3\xa9", "caf\xc3\xa9" },
             Case { "e\xcc\x81", "e\xcc\x81" },              // a combining mark stays
             Case { "\xd9\xa3", "\xd9\xa3" },                 // an Arabic-Indic digit stays
             Case { "\xf0\x9f\x98\x80", "%F0%9F%98%80" },     // an emoji outside the BMP
             Case { "\xf0\x9d\x90\x80", "\xf0\x9d\x90\x80" }, // a letter outside the BMP stays
         }) {
        EXPECT_EQ(APIClient::pathID(QString::fromUtf8(c.id)), QString::fromUtf8(c.expected)) << c.id;
    }
}

TEST(APIClientPathID, RefusesWhatCannotNameOneSegment)
{
    // A high surrogate without its partner has no UTF-8 form, so it cannot be escaped. The array
    // has no terminator, hence the explicit length of 2 below. "." and ".." are refused because
    // URL resolution treats them as steps in the path, and an empty id would leave no segment.
    const QChar lone[] = { QChar(u'a'), QChar(0xD800) };
    for (const QString& id : { QString(), QStringLiteral("."), QStringLiteral(".."), QString(lone, 2) })
        EXPECT_THROW(APIClient::pathID(id), PathSegmentError) << id.toStdString();
}

TEST(APIClientCore, SendsTokenContentTypeAndIdentityHeadersInOrder)
{
    FakeAPIClient api;
    api.credentials->currentIdentity = { QStringLiteral("ada@example.com"), QStringLiteral("https://cdn.example.com/ada.png") };
    // Only the data member is given here; the fake puts it in the envelope that the client
    // expects.
    api.transport->answerData(R"({"id":7})");
    EXPECT_EQ(await(api.client.profile()).id, 7);

    const auto& sent = api.onlyRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.url().toString(), QStringLiteral("https://api.quenlark.test/api/v1/user"));
    EXPECT_TRUE(sent.body.isEmpty());
    // Compared as a list, so an extra header or a changed order fails as well as a missing one.
    const QList<QByteArray> names { "Authorization", "Content-Type", "X-User-Email", "X-User-Profile-Picture" };
    EXPECT_EQ(sent.headerNames(), names);
    EXPECT_EQ(sent.header("Authorization"), "Bearer token-1");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("X-User-Email"), "ada@example.com");
    EXPECT_EQ(sent.header("X-User-Profile-Picture"), "https://cdn.example.com/ada.png");
}

TEST(APIClientCore, LeavesOutUnknownIdentityAndValuesThatWouldSplitHeaders)
{
    struct Case {
        const char* name;
        APIIdentity identity;
    };
    // An identity value that is absent, empty or holds a CR or LF costs only its own header. It is
    // left out whole, not cut at the line break, and the request is still sent.
    for (const Case& c : {
             Case { "unknown", { std::nullopt, std::nullopt } },
             Case { "empty", { QString(), QString() } },
             Case { "CR and LF", { std::nullopt, QStringLiteral("https://x.test/a.png\r\nX-Injected: 1") } },
             Case { "lone CR", { QStringLiteral("ada@example.com\rX-Injected: 1"), std::nullopt } },
             Case { "lone LF", { std::nullopt, QStringLiteral("https://x.test/a.png\nX-Injected: 1") } },
         }) {
        FakeAPIClient api;
        api.credentials->currentIdentity = c.identity;
        await(api.client.deleteChannel(1));
        const QList<QByteArray> names { "Authorization", "Content-Type" };
        EXPECT_EQ(api.onlyRequest().headerNames(), names) << c.name;
    }
}

TEST(APIClientCore, SignedOutSendsNothing)
{
    FakeAPIClient api;
    // Without a token the call must fail before it reaches the transport, so no request may be
    // recorded.
    api.credentials->token.reset();
    const APIError error = apiErrorOf(api.client.channels());
    EXPECT_EQ(error.kind(), APIError::Kind::notSignedIn);
    EXPECT_TRUE(api.transport->sent.empty());
}

TEST(APIClientCore, RenewsTheTokenOnceAfterA401)
{
    struct Case {
        const char* name;
        int firstStatus;
        std::optional<QString> renewed;
        std::optional<int> retryStatus; // absent: no retry expected
        std::optional<APIError::Kind> failure;
        int failureStatus;
    };
    const QString fresh = QStringLiteral("token-2");
    // The kind of failure tells the 401 outcomes apart: no new token gives unauthorized, a new
    // token refused in turn gives tokenRejected. Other statuses are reported as http with their
    // number, also when they answer the resend. For the two kinds without a status, status() is 0.
    for (const Case& c : {
             Case { "401 then 200", 401, fresh, 200, std::nullopt, 0 },
             Case { "401 twice", 401, fresh, 401, APIError::Kind::tokenRejected, 0 },
             Case { "401 and no new token", 401, std::nullopt, std::nullopt, APIError::Kind::unauthorized, 0 },
             Case { "401 then 500", 401, fresh, 500, APIError::Kind::http, 500 },
             Case { "403 is not renewed", 403, fresh, std::nullopt, APIError::Kind::http, 403 },
         }) {
        FakeAPIClient api;
        // One renewal result is queued per case, and a second answer only where a resend is
        // expected.
        api.credentials->renewals = { c.renewed };
        api.transport->answer(c.firstStatus, "{}");
        if (c.retryStatus)
            api.transport->answer(*c.retryStatus, R"({"status":"ok","data":[]})");

        if (c.failure) {
            const APIError error = apiErrorOf(api.client.channels());
            EXPECT_EQ(error.kind(), *c.failure) << c.name;
            EXPECT_EQ(error.status(), c.failureStatus) << c.name;
        } else {
            EXPECT_TRUE(await(api.client.channels()).empty()) << c.name;
        }
        const auto& sent = api.transport->sent;
        // The exact count proves that a second 401 does not start another round.
        ASSERT_EQ(sent.size(), c.retryStatus ? 2u : 1u) << c.name;
        EXPECT_EQ(sent[0].header("Authorization"), "Bearer token-1") << c.name;
        if (c.retryStatus) {
            EXPECT_EQ(sent[1].header("Authorization"), "Bearer token-2") << c.name;
            EXPECT_EQ(sent[1].url(), sent[0].url()) << c.name;
        }
        // The resend uses the token returned by the renewal, so the credentials are asked for a
        // valid token just once, even when two requests go out.
        EXPECT_EQ(api.credentials->validTokenRequests, 1) << c.name;
        // Only a 401 reports the token as rejected. A 403 leaves it alone, although a fresh one
        // was available.
        EXPECT_EQ(api.credentials->rejectedTokens.size(), c.firstStatus == 401 ? 1u : 0u) << c.name;
    }
}

TEST(APIClientCore, TheResendCarriesTheSameBody)
{
    FakeAPIClient api;
    api.credentials->renewals = { QStringLiteral("token-2") };
    api.transport->answer(401);
    api.transport->answer(200);
    await(api.client.moveFeed(10, 3, 4));
    ASSERT_EQ(api.transport->sent.size(), 2u);
    EXPECT_EQ(api.transport->sent[1].method, "POST");
    // The body must outlive the first send. Comparing with the first request shows nothing was
    // lost, and the literal below guards against both being empty.
    EXPECT_EQ(api.transport->sent[1].body, api.transport->sent[0].body);
    EXPECT_EQ(api.transport->sent[1].body, R"({"from_channel_id":3,"to_channel_id":4})");
}

TEST(APIClientCore, FailedStatusCarriesTheWholeBodyText)
{
    FakeAPIClient api;
    const QByteArray body = R"({"message":"Name is taken","code":"taken"})";
    api.transport->answer(500, body);
    const APIError error = apiErrorOf(api.client.profile());
    EXPECT_EQ(error.kind(), APIError::Kind::http);
    EXPECT_EQ(error.status(), 500);
    // text() keeps the raw answer including its JSON syntax, while message() picks out the
    // "message" member.
    EXPECT_EQ(error.text(), QString::fromUtf8(body));
    EXPECT_EQ(error.message(), QStringLiteral("Name is taken"));

    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so the body has no readable text and text()
    // is empty rather than filled with replacement characters.
    api.transport->answer(502, QByteArray("\xff\xfe bad", 6));
    EXPECT_EQ(apiErrorOf(api.client.profile()).text(), QString());
}

TEST(APIClientCore, ATransportFailureIsNotRetried)
{
    FakeAPIClient api;
    api.transport->failConnection(QStringLiteral("Connection refused"));
    const APIError error = apiErrorOf(api.client.channels());
    EXPECT_EQ(error.kind(), APIError::Kind::transport);
    EXPECT_EQ(error.message(), QStringLiteral("Connection refused"));
    // A single request shows that the resend is reserved for a 401. The transport's own message
    // reaches the caller unchanged.
    EXPECT_EQ(api.transport->sent.size(), 1u);
}

TEST(APIClientCore, TokensTravelOnlyOverHttpsOrLoopback)
{
    // Both scheme and host count: plain http is refused for a remote host, and ftp is refused even
    // on loopback. The last text has no scheme at all. The check comes before sending, so the fake
    // transport sees nothing.
    for (const char* base : { "http://api.quenlark.test/", "ftp://127.0.0.1/", "not a url" }) {
        FakeAPIClient api { QUrl(QString::fromLatin1(base)) };
        EXPECT_EQ(apiErrorOf(api.client.channels()).kind(), APIError::Kind::transport) << base;
        EXPECT_TRUE(api.transport->sent.empty()) << base;
    }
    // Plain http is accepted for the loopback addresses of IPv4 and IPv6 and for "localhost",
    // whatever the port.
    for (const char* base : { "http://127.0.0.1:18081/", "http://localhost:1/", "http://[::1]:1/", "https://api.quenlark.test/" }) {
        FakeAPIClient api { QUrl(QString::fromLatin1(base)) };
        api.transport->answerData("[]");
        EXPECT_NO_THROW(await(api.client.channels())) << base;
    }
}

TEST(APIClientCore, ABodyThatCannotBeEncodedSendsNothing)
{
    FakeAPIClient api;
    // JSON has no form for NaN. The error arrives as JSONEncodeError, not APIError, and encoding
    // comes before the token lookup, so the credentials are not even asked.
    EXPECT_THROW(await(api.client.sendWithoutResult("POST", QStringLiteral("/events"), {},
                     AnyEncodable::member(QStringLiteral("value"), std::nan("")))),
        JSONEncodeError);
    EXPECT_TRUE(api.transport->sent.empty());
    EXPECT_EQ(api.credentials->validTokenRequests, 0);
}

TEST(APIClientCore, RecordsListsAndNoResultAnswers)
{
    struct Case {
        const char* body;
        bool record;       // decodes as a required UserProfile
        bool optionalList; // decodes as channels()
        bool noResult;     // deleteChannel() succeeds
    };
    // A string "status" must be there but its value is not judged: "error" with usable data still
    // decodes. Null data counts as an empty list for channels() but fails a required record. One
    // bad item fails the whole list, as the numeric and the string id side by side show. A call
    // without a result ignores the body, even one that is not JSON.
    for (const Case& c : {
             Case { R"({"status":"ok","data":{"id":1}})", true, false, true },
             Case { R"({"status":"ok","data":[]})", false, true, true },
             Case { R"({"status":"ok","data":null})", false, true, true },
             Case { R"({"status":"error","message":"odd","data":{"id":1}})", true, false, true },
             Case { R"({"status":"ok"})", false, false, true },
             Case { R"({"data":{"id":1}})", false, false, true },
             Case { R"({"status":"ok","data":{"id":"1"}})", false, false, true },
             Case { R"({"status":"ok","data":[{"id":1}]})", false, false, true },
             Case { R"({"status":"ok","data":[{"id":1,"name":"A"},{"id":"2","name":"B"}]})", false, false, true },
             Case { R"({"status":"ok","data":{"id":1})", false, false, true },
             Case { "<html><body>502 Bad Gateway</body></html>", false, false, true },
             Case { "", false, false, true },
             Case { "[1,2]", false, false, true },
             Case { "null", false, false, true },
         }) {
        FakeAPIClient api;
        // Answers are used in the order they are queued, so the three calls below must keep their
        // order: profile, channels, then deleteChannel, which gets the 204.
        api.transport->answer(200, c.body);
        api.transport->answer(200, c.body);
        api.transport->answer(204, c.body);
        if (c.record)
            EXPECT_NO_THROW(await(api.client.profile())) << c.body;
        else
            EXPECT_EQ(apiErrorOf(api.client.profile()).kind(), APIError::Kind::decoding) << c.body;
        if (c.optionalList)
            EXPECT_NO_THROW(await(api.client.channels())) << c.body;
        else
            EXPECT_EQ(apiErrorOf(api.client.channels()).kind(), APIError::Kind::decoding) << c.body;
        EXPECT_NO_THROW(await(api.client.deleteChannel(4))) << c.body;
    }
}

TEST(APIClientCore, AnUnreadableDateFailsTheWholeAnswer)
{
    FakeAPIClient api;
    api.transport->answerData(R"([{"id":1,"name":"A","created_at":"yesterday"}])");
    const APIError error = apiErrorOf(api.client.channels());
    EXPECT_EQ(error.kind(), APIError::Kind::decoding);
    // The message must quote the offending text, so that a bad date can be found in the answer.
    EXPECT_TRUE(error.message().contains(QStringLiteral("yesterday"))) << error.message().toStdString();

    // The same client then decodes a good answer, so the earlier failure leaves nothing behind.
    api.transport->answerData(R"([{"id":1,"name":"A","created_at":"2024-03-05T10:00:00Z"}])");
    const auto channels = await(api.client.channels());
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].createdAt, QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
}

// Records where it was decoded and how much text it read.
struct DecodingProbe {
    QThread* thread = nullptr;
    qsizetype textSize = 0;

    // Called by the client through send<DecodingProbe>(), so the thread noted here is the one the
    // client chose for decoding.
    static DecodingProbe decode(const JSONObjectReader& json)
    {
        return DecodingProbe { QThread::currentThread(), json.string(QStringLiteral("text")).size() };
    }
};

TEST(APIClientCore, LargeAnswersAreDecodedOffTheCallersThread)
{
    // The text alone is as long as the threshold, and the JSON around it takes the body past it,
    // so the case does not depend on how an exact match is treated.
    const QByteArray large(APIClient::backgroundDecodingSize, 'x');
    struct Case {
        QByteArray text;
        bool onCallersThread;
    };
    for (const Case& c : { Case { "short", true }, Case { large, false } }) {
        FakeAPIClient api;
        api.transport->answerData("{\"text\":\"" + c.text + "\"}");
        const DecodingProbe probe = await(api.client.send<DecodingProbe>("GET", QStringLiteral("/probe")));
        // The full length must come back, so moving to another thread has not cut the text.
        EXPECT_EQ(probe.textSize, c.text.size());
        EXPECT_EQ(probe.thread == QThread::currentThread(), c.onCallersThread) << c.text.size();
    }

    // A failure on the pool thread still reaches the caller as a decoding error.
    FakeAPIClient api;
    // The closing brace of the object is left out, which makes the large body malformed near its
    // end.
    api.transport->answerData("{\"text\":\"" + large + "\"");
    EXPECT_EQ(apiErrorOf(api.client.send<DecodingProbe>("GET", QStringLiteral("/probe"))).kind(), APIError::Kind::decoding);
}

// Redirects over the real transport: followed on the API's origin, refused elsewhere so that
// the token goes nowhere else.
TEST(NetworkTransport, FollowsRedirectsOnlyOnTheSameOrigin)
{
    // Two servers listen on different ports, which makes them different origins even on the same
    // host.
    StaticHttpServer api;
    StaticHttpServer elsewhere;
    // A usable answer waits here, so a wrongly followed redirect would succeed with id 2 instead
    // of failing.
    elsewhere.serve(QStringLiteral("/api/v1/user"), { R"({"status":"ok","data":{"id":2}})", "application/json" });
    api.serve(QStringLiteral("/api/v1/moved"), { R"({"status":"ok","data":{"id":1}})", "application/json" });
    api.serve(QStringLiteral("/api/v1/user"),
        { "", "text/plain", 302, { { "Location", elsewhere.url(QStringLiteral("/api/v1/user")).toEncoded() } } });
    api.serve(QStringLiteral("/api/v1/channels"),
        { "", "text/plain", 307, { { "Location", api.url(QStringLiteral("/api/v1/moved")).toEncoded() } } });

    auto credentials = std::make_unique<FakeAPICredentials>();
    // The client owns the transport and the credentials but only borrows the server through this
    // callback, so the server is declared first and outlives it.
    APIClient client(std::make_unique<NetworkTransport>(), std::move(credentials),
        [&api] { return api.url(QStringLiteral("/")); });

    EXPECT_EQ(apiErrorOf(client.profile()).kind(), APIError::Kind::transport);
    EXPECT_EQ(elsewhere.requests().size(), 0);

    // A profile is read from the channels path because that path redirects to "/moved". The id 1
    // can only come from there.
    EXPECT_EQ(await(client.send<UserProfile>("GET", QStringLiteral("/channels"))).id, 1);
    ASSERT_EQ(api.requestCount(QStringLiteral("/api/v1/moved")), 1);
    // The last request is the one after the redirect. It must still carry the token, since it
    // stays on the same origin.
    EXPECT_EQ(api.requests().back().headers.value("authorization"), "Bearer token-1");
    EXPECT_EQ(api.requests().back().headers.value("user-agent"), "Quenlark/1.0 (Linux)");
}

} // namespace
