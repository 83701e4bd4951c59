/*
 * Uploads OPML files to the service and checks preview, import, retry, export and the refusals.
 * Most tests share one sample document built by subscriptions(); file() wraps it as an upload and
 * upload() posts it as multipart data. An import takes two round trips: preview() supplies the
 * folders, OPMLImportPlan::make() turns them and the test's choices into a plan, and start() sends
 * that plan together with the file. The expected counts and statuses all follow from the seven
 * feeds in the sample, so a change there shifts numbers in several tests.
 */
#include "ApiFixture.h"

#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Networking/OPMLImportPlan.h"
#include "Networking/OPMLImportStatus.h"
#include "Networking/OPMLPreview.h"
#include "Networking/OPMLUpload.h"

#include <QDateTime>
#include <QThread>
#include <algorithm>

namespace {
// Builds the sample with one feed for each outcome the tests need: one already subscribed, several
// new, one with an unsupported scheme, one with a token in its URL and one that cannot be reached.
// The origin is filled in because the subscribed feed is served by the service itself, and its URL
// must carry the current host and port to be recognised.
QByteArray subscriptions(const QString& origin)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Elsewhere</title></head><body>
  <outline text="Morning Brief" title="Morning Brief">
    <outline type="rss" text="Lanternworks Journal" xmlUrl="%1/demo-site/lanternworks-journal/feed.xml"/>
    <outline type="rss" text="Paper Lanterns" xmlUrl="https://paperlanterns.example/feed.xml"/>
  </outline>
  <outline text="Kitchen">
    <outline text="Soups"><outline type="rss" text="Stock Pot" xmlUrl="https://stockpot.example/rss"/></outline>
    <outline type="rss" text="Old Link" xmlUrl="ftp://old.example/feed"/>
    <outline type="rss" text="Members" xmlUrl="https://pantry.example/feed?token=abc"/>
    <outline type="rss" text="Gone" xmlUrl="https://unreachable.example/feed"/>
  </outline>
  <outline type="rss" text="Loose &amp; Found" xmlUrl="https://loose.example/feed"/>
</body></opml>
)")
        .arg(origin)
        .toUtf8();
}

// Keeps the feeds' order, so a whole folder can be compared with one list.
QStringList statuses(const OPMLPreviewFolder& folder)
{
    QStringList list;
    for (const OPMLPreviewFeed& feed : folder.feeds)
        list.append(feed.status);
    return list;
}

} // namespace

class OPMLApi : public ApiFixture {
protected:
    // Empty data selects the sample document, so an empty upload cannot be made through this
    // helper. Each call makes a new boundary.
    OPMLUpload file(const QByteArray& data = {}) const
    {
        return OPMLUpload { data.isEmpty() ? subscriptions(service.baseUrl().toString()) : data, QStringLiteral("elsewhere.opml"),
            OPMLUpload::newBoundary() };
    }

    // The body and the content type must carry the same boundary, which is why both are taken from
    // the one upload object. Without a plan only the file is sent.
    LoopbackHttp::Response upload(const QString& path, const OPMLUpload& upload, const std::optional<QByteArray>& plan = std::nullopt)
    {
        return call("POST", path, upload.multipartBody(plan), "multipart/form-data; boundary=" + upload.boundary.toLatin1());
    }

    OPMLPreview preview() { return data<OPMLPreview>(upload(QStringLiteral("/opml/preview"), file())); }

    // Runs a fresh preview first, since the plan is made from the preview's folders; empty choices
    // leave each folder to the plan's defaults. The status is checked with EXPECT because the
    // ASSERT macros work only in functions returning void.
    OPMLImportStatus start(const OPMLFolderChoices& choices)
    {
        const auto response = upload(QStringLiteral("/opml/imports"), file(), encoded(OPMLImportPlan::make(preview(), choices)));
        EXPECT_EQ(response.status, 201) << response.body.constData();
        return data<OPMLImportStatus>(response);
    }
};

TEST_F(OPMLApi, PreviewTellsWhatAnImportWouldDoWithEachFolderAndFeed)
{
    const OPMLPreview result = preview();
    EXPECT_EQ(result.filename, QStringLiteral("elsewhere.opml"));
    EXPECT_EQ(result.totalFeeds, 7);
    // Stops the test here if a folder is missing, because the lines below index into the list.
    ASSERT_EQ(result.folders.size(), 3u);

    const OPMLPreviewFolder& morning = result.folders[0];
    EXPECT_EQ(morning.key, QStringLiteral("morning-brief"));
    EXPECT_EQ(morning.defaultAction, QStringLiteral("merge")) << "a folder named like an own channel merges into it";
    EXPECT_EQ(morning.channelID, 101);
    EXPECT_EQ(statuses(morning), (QStringList { QStringLiteral("existing"), QStringLiteral("new") }));
    EXPECT_EQ(morning.feeds[0].existingChannelIDs, std::vector<qint64> { 101 });

    const OPMLPreviewFolder& kitchen = result.folders[1];
    EXPECT_EQ(kitchen.defaultAction, QStringLiteral("new"));
    // In document order these are Stock Pot, Old Link, Members and Gone. Gone counts as new
    // because the preview does not report that its site is unreachable; that only comes out in the
    // import.
    EXPECT_EQ(statuses(kitchen), (QStringList { QStringLiteral("new"), QStringLiteral("invalid"), QStringLiteral("private"), QStringLiteral("new") }))
        << "feeds of nested outlines belong to the top folder";
    EXPECT_EQ(kitchen.feeds[1].error, QStringLiteral("invalid_url"));

    EXPECT_TRUE(result.folders[2].key.isEmpty()) << "feeds outside any folder";
    EXPECT_EQ(result.folders[2].name, QStringLiteral("Imported")) << "named as the channel the import makes of them";
    EXPECT_EQ(result.folders[2].feeds[0].title, QStringLiteral("Loose & Found"));
    ASSERT_EQ(result.channels.size(), 3u);
    EXPECT_EQ(result.channels[0], (OPMLOwnedChannel { 101, QStringLiteral("Morning Brief") }));
}

TEST_F(OPMLApi, ImportAddsFeedsAsPlannedAndReportsEachOne)
{
    const OPMLImportStatus status = start({});
    EXPECT_TRUE(status.done);
    EXPECT_EQ(status.filename, QStringLiteral("elsewhere.opml"));
    // The seven feeds split into four added (Paper Lanterns, Stock Pot, Members, Loose & Found),
    // one already there (Lanternworks Journal), one invalid (Old Link) and one unreachable (Gone),
    // with none pending. The invalid one is not among failedItems(), which holds Gone alone.
    EXPECT_EQ(status.counts, (OPMLImportStatus::Counts { 7, 0, 4, 1, 1, 1 }));
    ASSERT_EQ(status.failedItems().size(), 1u);
    EXPECT_EQ(status.failedItems()[0].error, QStringLiteral("unreachable"));
    EXPECT_EQ(status.failedItems()[0].channelName, QStringLiteral("Kitchen"));
    const auto members = std::find_if(status.items.begin(), status.items.end(), [](const auto& item) { return item.title == QLatin1String("Members"); });
    EXPECT_TRUE(members->isPrivate);
    EXPECT_TRUE(status.canRetry());

    const auto channels = data<std::vector<Channel>>(apiGet(QStringLiteral("/channels")));
    QStringList names;
    for (const Channel& channel : channels)
        names.append(channel.name);
    EXPECT_TRUE(names.contains(QStringLiteral("Kitchen")) && names.contains(QStringLiteral("Imported"))) << names.join(QLatin1Char(',')).toStdString();
    const auto loose = std::find_if(status.items.begin(), status.items.end(), [](const auto& item) { return item.title == QLatin1String("Loose & Found"); });
    ASSERT_NE(loose, status.items.end());
    EXPECT_EQ(loose->channelName, preview().folders[2].name) << "the loose feeds went to the channel the preview named";
    const auto morning = data<std::vector<Feed>>(apiGet(QStringLiteral("/feeds?channel_id=101")));
    // The merged feed is expected at the end of the channel's list.
    EXPECT_EQ(morning.back().url, QStringLiteral("https://paperlanterns.example/feed.xml"));

    // The reply is read as an optional because an unknown id is answered with null data and not
    // with an error, as the last check of this test shows.
    const auto again = data<std::optional<OPMLImportStatus>>(apiGet(QStringLiteral("/opml/imports/") + status.id));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->counts, status.counts);
    const auto retried = data<OPMLImportStatus>(call("POST", QStringLiteral("/opml/imports/%1/retry").arg(status.id)));
    EXPECT_EQ(retried.counts.failed, 1) << "an unreachable site stays unreachable";
    EXPECT_FALSE(data<std::optional<OPMLImportStatus>>(apiGet(QStringLiteral("/opml/imports/no-such-import")))) << "null data for an unknown import";
}

TEST_F(OPMLApi, AnImportRunsForTheSimulatedTimeAndSkipsWhatThePlanSkips)
{
    // Must be set before the import starts, so that the first status is still caught with
    // everything pending.
    service.setSimulatedWorkDuration(300);
    const OPMLImportStatus running = start({ { QStringLiteral("kitchen"), OPMLFolderChoice::skip() } });
    EXPECT_FALSE(running.done);
    // Skipping Kitchen takes its four feeds out of the seven, and they are not counted at all.
    EXPECT_EQ(running.counts.total, 3);
    EXPECT_EQ(running.counts.pending, 3);
    // Sleeps a little longer than the simulated work, so the next read finds the import finished.
    QThread::msleep(350);
    const auto finished = data<std::optional<OPMLImportStatus>>(apiGet(QStringLiteral("/opml/imports/") + running.id));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->done);
    // Of the three feeds left, Paper Lanterns and Loose & Found are added and Lanternworks Journal
    // was already there.
    EXPECT_EQ(finished->counts, (OPMLImportStatus::Counts { 3, 0, 2, 1, 0, 0 }));
}

TEST_F(OPMLApi, ExportsTheOwnChannelsAsAFileNamedForToday)
{
    const auto response = apiGet(QStringLiteral("/opml/export"));
    ASSERT_EQ(response.status, 200);
    EXPECT_TRUE(response.header("Content-Type").startsWith("text/x-opml"));
    EXPECT_EQ(OPMLUpload::filenameFromContentDisposition(QString::fromUtf8(response.header("Content-Disposition"))),
        OPMLUpload::defaultExportFilename(QDateTime::currentDateTimeUtc()));
    EXPECT_FALSE(response.body.contains("members-dispatch")) << "private feeds only when asked";
    EXPECT_TRUE(apiGet(QStringLiteral("/opml/export?include_private=true")).body.contains("members-dispatch"));

    // Feeding the export back into the preview proves that the service can read its own file:
    // every folder must match an own channel and every feed must be known.
    const OPMLPreview roundTrip = data<OPMLPreview>(upload(QStringLiteral("/opml/preview"), file(response.body)));
    ASSERT_EQ(roundTrip.folders.size(), 3u);
    for (const OPMLPreviewFolder& folder : roundTrip.folders) {
        EXPECT_EQ(folder.defaultAction, QStringLiteral("merge")) << folder.name.toStdString();
        for (const OPMLPreviewFeed& feed : folder.feeds)
            EXPECT_EQ(feed.status, QStringLiteral("existing")) << feed.url.toStdString();
    }
}

TEST_F(OPMLApi, RefusesUploadsItCannotRead)
{
    OPMLImportPlan intoOthers;
    // The plan is built by hand because it has to name channel 201, which is not among the user's
    // own channels.
    intoOthers.folders.push_back(OPMLImportPlan::Folder { QStringLiteral("kitchen"), QStringLiteral("merge"), 201 });
    struct Case {
        const char* name;
        LoopbackHttp::Response response;
        int status;
        QString code;
    };
    // All requests are sent while this array is being built, in the order of the rows; the loop
    // below only inspects the stored responses.
    const Case cases[] {
        { "not multipart", call("POST", QStringLiteral("/opml/preview"), QJsonObject {}), 400, QStringLiteral("bad_request") },
        { "not OPML", upload(QStringLiteral("/opml/preview"), file("<html><body>hello</body></html>")), 422, QStringLiteral("invalid_opml") },
        { "no feeds", upload(QStringLiteral("/opml/preview"), file("<opml version=\"2.0\"><body><outline text=\"Empty\"/></body></opml>")), 422, QStringLiteral("invalid_opml") },
        { "import without plan", upload(QStringLiteral("/opml/imports"), file()), 400, QStringLiteral("bad_request") },
        { "merge into someone else's channel", upload(QStringLiteral("/opml/imports"), file(), encoded(intoOthers)), 422, QStringLiteral("unknown_channel") },
        { "retry of nothing", call("POST", QStringLiteral("/opml/imports/nothing/retry")), 404, QStringLiteral("not_found") },
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure reported inside expectError, which would otherwise
        // not say which case it was.
        SCOPED_TRACE(c.name);
        expectError(c.response, c.status, c.code);
        EXPECT_FALSE(c.response.body.contains("..")) << "one full stop: " << c.response.body.constData();
    }
}
