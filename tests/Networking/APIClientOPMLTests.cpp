/*
 * Runs the OPML calls of APIClient against a scripted transport: a test queues an answer, runs the
 * call to its end with await or apiErrorOf, then examines the recorded request or the value that
 * came back. Exports are checked for their query, the file name derived from the response header,
 * and whether the body is a complete OPML document. Uploads are compared byte for byte with
 * OPMLUpload::multipartBody, which works because the helper below fixes the boundary. An answer
 * has to be queued before the call that consumes it.
 */
#include "Networking/APIClient.h"
#include "support/APIErrorOf.h"
#include "support/Await.h"
#include "support/FakeAPIClient.h"

#include <QDateTime>
#include <gtest/gtest.h>

using testing_support::apiErrorOf;
using testing_support::await;
using testing_support::FakeAPIClient;

namespace {

// The raw string ends with a newline after the closing root tag, so the successful exports also
// show that trailing white space is accepted.
const QByteArray exportedFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Subscriptions</title></head>
<body><outline text="Tech"><outline type="rss" text="A" xmlUrl="https://a.example/feed"/></outline></body></opml>
)";

const QByteArray importStatusJSON = R"({"id":"i-1","filename":"subs.opml","done":false,"items":[],
    "counts":{"total":1,"pending":1,"added":0,"already_subscribed":0,"failed":0,"invalid":0}})";

// Equal on each call, boundary included, so a test can call it again to compute the expected body
// instead of keeping the upload it sent.
OPMLUpload upload()
{
    return { exportedFile, QStringLiteral("subs.opml"), QStringLiteral("QuenlarkOPML-TEST") };
}

} // namespace

TEST(APIClientOPML, ExportAsksForPrivateFeedsOnlyWhenWanted)
{
    for (const bool includePrivate : { false, true }) {
        FakeAPIClient api;
        api.transport->answer(200, exportedFile);
        await(api.client.exportOPML(includePrivate));
        const auto& sent = api.onlyRequest();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.path(), QStringLiteral("/api/v1/opml/export"));
        // Without private feeds the URL must carry no query whatever; include_private=false would
        // fail here.
        EXPECT_EQ(sent.url().hasQuery(), includePrivate);
        EXPECT_EQ(sent.query(), includePrivate ? QStringLiteral("include_private=true") : QString());
        EXPECT_EQ(sent.header("Content-Type"), "application/json");
        EXPECT_TRUE(sent.body.isEmpty());
    }
}

TEST(APIClientOPML, ExportKeepsTheBytesAndTheServiceNameMadeSafe)
{
    // The header name is lower case here and mixed case in the next test, so the lookup must
    // ignore case. Only the last path component survives, so "../../.config/autostart/x.desktop"
    // gives "x.desktop", and leading dots go too, so "..opml" gives "opml".
    const std::pair<QByteArray, QString> cases[] = {
        { "attachment; filename=\"my-subscriptions.opml\"", QStringLiteral("my-subscriptions.opml") },
        { "attachment; filename=\"../../.config/autostart/x.desktop\"", QStringLiteral("x.desktop") },
        { "attachment; filename=\"..opml\"", QStringLiteral("opml") },
    };
    for (const auto& [header, name] : cases) {
        FakeAPIClient api;
        api.transport->answer(200, exportedFile, { { "content-disposition", header } });
        const OPMLExport file = await(api.client.exportOPML(false));
        EXPECT_EQ(file.data, exportedFile) << header.constData();
        EXPECT_EQ(file.filename, name) << header.constData();
    }
}

TEST(APIClientOPML, ExportWithoutAUsableNameIsNamedForTodayInUTC)
{
    // Three headers that yield no name: an empty value, a filename without quotes, and quotes with
    // nothing between them. The second counts as unusable although its text could be read.
    for (const QByteArray& header : { QByteArray(), QByteArray("attachment; filename=subs.opml"), QByteArray("attachment; filename=\"\"") }) {
        FakeAPIClient api;
        api.transport->answer(200, exportedFile, { { "Content-Disposition", header } });
        // The default name depends on the date, and midnight UTC may pass during the call. Taking
        // the expected name both before and after it, and accepting either, keeps the test from
        // failing then.
        const QString before = OPMLUpload::defaultExportFilename(QDateTime::currentDateTimeUtc());
        const QString name = await(api.client.exportOPML(true)).filename;
        const QString after = OPMLUpload::defaultExportFilename(QDateTime::currentDateTimeUtc());
        EXPECT_TRUE(name == before || name == after) << name.toStdString();
    }
}

TEST(APIClientOPML, AnExportThatIsNotAWholeOPMLFileIsAnError)
{
    // Each body arrives with status 200, so only its content can give it away. Half the file
    // leaves elements unclosed, and the added "<opml/>" puts a second root after the first, which
    // is not well-formed XML.
    const std::pair<const char*, QByteArray> cases[] = {
        { "empty", QByteArray() },
        { "error envelope", R"({"status":"error","message":"Export failed"})" },
        { "web page", "<!DOCTYPE html><html><body>Maintenance</body></html>" },
        { "other XML", "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel/></rss>" },
        { "cut short", exportedFile.left(exportedFile.size() / 2) },
        { "trailing garbage", exportedFile + "<opml/>" },
    };
    for (const auto& [name, body] : cases) {
        FakeAPIClient api;
        // A usable file name is sent along, so the failure can come from the body alone.
        api.transport->answer(200, body, { { "Content-Disposition", "attachment; filename=\"subs.opml\"" } });
        EXPECT_EQ(apiErrorOf(api.client.exportOPML(false)).kind(), APIError::Kind::decoding) << name;
    }

    FakeAPIClient api;
    api.transport->answer(200, "\xEF\xBB\xBF" + exportedFile);
    EXPECT_NO_THROW(await(api.client.exportOPML(false))) << "a byte-order mark is still OPML";
    // This body is not OPML either. The kind must still be http, which means the status is judged
    // before the content.
    api.transport->answer(503, R"({"status":"error","message":"Try later"})");
    const APIError refused = apiErrorOf(api.client.exportOPML(false));
    EXPECT_EQ(refused.kind(), APIError::Kind::http);
    EXPECT_EQ(refused.status(), 503);
}

TEST(APIClientOPML, PreviewUploadsTheFileAloneAsMultipartFormData)
{
    FakeAPIClient api;
    api.transport->answerData(R"({"filename":"subs.opml","total_feeds":1,"folders":[],"channels":[]})");
    const OPMLPreview preview = await(api.client.previewOPML(upload()));
    EXPECT_EQ(preview.filename, QStringLiteral("subs.opml"));
    EXPECT_EQ(preview.totalFeeds, 1);

    const auto& sent = api.onlyRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path(), QStringLiteral("/api/v1/opml/preview"));
    EXPECT_FALSE(sent.url().hasQuery());
    EXPECT_EQ(sent.header("Content-Type"), "multipart/form-data; boundary=QuenlarkOPML-TEST");
    EXPECT_EQ(sent.header("Authorization"), "Bearer token-1");
    EXPECT_EQ(sent.body, upload().multipartBody());
    // The closing delimiter begins with the same text as a part's delimiter, so one part counts as
    // two: 1 + 1.
    EXPECT_EQ(sent.body.count("--QuenlarkOPML-TEST"), 2) << "the file part's and the closing delimiter";
}

TEST(APIClientOPML, ImportUploadsTheFileAndThePlan)
{
    FakeAPIClient api;
    api.transport->answerData(importStatusJSON);
    // The second folder has no channel id, which must leave channel_id out of the JSON rather than
    // send it as null.
    OPMLImportPlan plan { { { QStringLiteral("tech"), QStringLiteral("merge"), 7 }, { QStringLiteral("misc"), QStringLiteral("new"), std::nullopt } } };
    const OPMLImportStatus status = await(api.client.startOPMLImport(upload(), plan));
    EXPECT_EQ(status.id, QStringLiteral("i-1"));

    const auto& sent = api.onlyRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path(), QStringLiteral("/api/v1/opml/imports"));
    EXPECT_EQ(sent.header("Content-Type"), "multipart/form-data; boundary=QuenlarkOPML-TEST");
    // The bodies are compared as bytes, so the order of the keys and the absence of spaces matter
    // here.
    const QByteArray planJSON = R"({"folders":[{"key":"tech","action":"merge","channel_id":7},{"key":"misc","action":"new"}]})";
    EXPECT_EQ(sent.body, upload().multipartBody(planJSON));
    // One delimiter for the file, one for the plan, and the closing one.
    EXPECT_EQ(sent.body.count("--QuenlarkOPML-TEST"), 3);
}

TEST(APIClientOPML, AFileNameCannotBreakThePartHeader)
{
    FakeAPIClient api;
    // An empty object is enough for a preview to decode; await would throw otherwise. Only the
    // request matters in this test.
    api.transport->answerData("{}");
    OPMLUpload picked = upload();
    // A quote would end the quoted value and a line break would start a new header. Both are
    // dropped and the rest is kept, so the second Content-Type stays inside the name as plain
    // text.
    picked.filename = QStringLiteral("my \"subs\"\r\nContent-Type: text/html\r\n.opml");
    await(api.client.previewOPML(picked));
    const QByteArray body = api.onlyRequest().body;
    // The expected text runs without a gap from the file name to the closing delimiter, so it also
    // proves that nothing stands between the part's own Content-Type, the blank line and the
    // file's bytes.
    EXPECT_TRUE(body.contains("; filename=\"my subsContent-Type: text/html.opml\"\r\nContent-Type: text/x-opml\r\n\r\n"
        + exportedFile + "\r\n--QuenlarkOPML-TEST--\r\n"));
}

TEST(APIClientOPML, UploadAnswersThatAreNotTheEnvelopeFailToDecode)
{
    FakeAPIClient api;
    // In turn: no data key, not JSON, and null data. The import status is not an optional payload,
    // so null is refused just like a missing key.
    for (const QByteArray& answer : { QByteArray(R"({"status":"ok"})"), QByteArray("<html/>"), QByteArray(R"({"status":"ok","data":null})") }) {
        api.transport->answer(200, answer);
        EXPECT_EQ(apiErrorOf(api.client.startOPMLImport(upload(), OPMLImportPlan {})).kind(), APIError::Kind::decoding)
            << answer.constData();
    }
    api.transport->answer(200, R"({"status":"ok"})");
    EXPECT_EQ(apiErrorOf(api.client.previewOPML(upload())).kind(), APIError::Kind::decoding);
    // With an error status the same kind of body becomes an http error, and its code reaches the
    // caller.
    api.transport->answer(422, R"({"status":"error","code":"invalid_opml","message":"Not an OPML file."})");
    const APIError refused = apiErrorOf(api.client.previewOPML(upload()));
    EXPECT_EQ(refused.kind(), APIError::Kind::http);
    EXPECT_EQ(refused.code(), QStringLiteral("invalid_opml"));
}
