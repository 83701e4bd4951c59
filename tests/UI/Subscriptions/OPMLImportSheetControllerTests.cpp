/*
 * Follows an import sheet from its preview through the running import to the finished summary,
 * checking button texts, messages, polling and channel reloads. Most tests share a fixture whose
 * fake API gives scripted answers and records the calls; an answer has to be in place before the
 * step that asks for it. The usual path is openPreview(), then start(), then a wait until the
 * sheet is done or no longer follows the import. A counter in the reload callback shows when the
 * sheet asked for fresh channels. The last tests send real OPML text through a local service,
 * where parsing, progress and failures come from the service.
 */
#include "Networking/APIError.h"
#include "UI/Subscriptions/FolderChannelPlanModel.h"
#include "UI/Subscriptions/FolderChannelPlanView.h"
#include "UI/Subscriptions/OPMLImportSheetController.h"
#include "support/Await.h"
#include "support/FakeOPMLImportAPI.h"
#include "support/ShownLabels.h"
#include "support/SignedInLocalService.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

using testing_support::FakeOPMLImportAPI;
using testing_support::returning;
using testing_support::throwing;
using testing_support::shownWhole;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// Three feeds in two folders, one of them with an invalid link, so the sheet should speak of 3
// feeds but offer to import 2. Both folders default to a new channel, although a channel with id 7
// exists.
OPMLPreview twoFolders()
{
    OPMLPreview preview;
    preview.filename = QStringLiteral("reader.opml");
    preview.totalFeeds = 3;
    OPMLPreviewFolder news { QStringLiteral("news"), QStringLiteral("News"), QStringLiteral("new"), std::nullopt,
        { { QStringLiteral("A"), QStringLiteral("https://a.example/feed"), QStringLiteral("new"), std::nullopt, {} },
            { QStringLiteral("B"), QStringLiteral("https://b.example/feed"), QStringLiteral("new"), std::nullopt, {} } },
        {} };
    OPMLPreviewFolder bad { QStringLiteral("old"), QStringLiteral("Old"), QStringLiteral("new"), std::nullopt,
        { { QStringLiteral("Gone"), QStringLiteral("ftp://gone.example"), QStringLiteral("invalid"),
            QStringLiteral("invalid_url"), {} } },
        {} };
    preview.folders = { news, bad };
    preview.channels = { { 7, QStringLiteral("Mine") } };
    return preview;
}

// The total is fixed at 2 and whatever isn't pending counts as added: pending 2 gives added 0,
// pending 1 gives 1. The items don't influence the counts, so a status with failed items still
// says 2 added unless a test changes it.
OPMLImportStatus importStatus(bool done, qint64 pending = 0, std::vector<OPMLImportStatus::Item> items = {})
{
    OPMLImportStatus status;
    // Tests expect this id to come back unchanged, slash included, in the status and retry calls.
    status.id = QStringLiteral("imp/1");
    status.done = done;
    status.counts.total = 2;
    status.counts.pending = pending;
    status.counts.added = 2 - pending;
    status.items = std::move(items);
    return status;
}

// A missing address is passed as nullopt, which is how a feed that can't be written to the
// failed-feeds file is made.
OPMLImportStatus::Item failedItem(const QString& title, std::optional<QString> url, bool isPrivate = false)
{
    OPMLImportStatus::Item item;
    item.title = title;
    item.url = std::move(url);
    item.isPrivate = isPrivate;
    item.status = QStringLiteral("failed");
    item.error = QStringLiteral("unreachable");
    item.channelName = QStringLiteral("News");
    return item;
}

class OPMLImportSheet : public ::testing::Test {
protected:
    void open(const QString& filename = QStringLiteral("reader.opml"))
    {
        // A test that needs another preview sets it before opening. Once set, the answer stays in
        // the fake, so a sheet opened later in the same test gets it again.
        if (!api.previewCall.answer)
            api.previewCall.answer = returning(twoFolders());
        // The new sheet is constructed before the assignment destroys the previous one, so both
        // exist for a moment when a test reopens without a reset.
        sheet = std::make_unique<OPMLImportSheetController>(OPMLUpload { "<opml/>", filename, QStringLiteral("b") }, &api,
            [this]() -> QCoro::Task<void> {
                ++reloads;
                co_return;
            });
        // Short enough that tests with many polls finish quickly; set before an import can start.
        sheet->setPollInterval(10ms);
        sheet->show();
    }

    // A failed ASSERT in here leaves this helper, not the test that called it.
    void openPreview()
    {
        open();
        ASSERT_TRUE(waitUntil([&] { return sheet->phase() == OPMLImportSheetController::Phase::preview; }));
    }

    // Starts the import, answered with `first`; waits until the sheet shows it.
    void start(const OPMLImportStatus& first)
    {
        // The answer must be in place before the click, which sends the request.
        api.startCall.answer = returning(first);
        sheet->primaryButton()->click();
        // Waits for leaving the preview and not for a particular phase: an unfinished first answer
        // leads to importing, a finished one straight to done.
        ASSERT_TRUE(waitUntil([&] { return sheet->phase() != OPMLImportSheetController::Phase::preview; }));
    }

    FakeOPMLImportAPI api;
    // Declared after api and so destroyed before it, because the sheet holds a pointer to the
    // fake.
    std::unique_ptr<OPMLImportSheetController> sheet;
    int reloads = 0;
};

TEST_F(OPMLImportSheet, PreviewCountsTheFeedsAndStartsThePlanShown)
{
    openPreview();
    EXPECT_EQ(sheet->subtitleText(), QStringLiteral("reader.opml · 3 feeds in 2 folders"));
    // Three feeds less the one with the invalid link.
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Import 2 feeds"));
    EXPECT_TRUE(sheet->primaryButton()->isEnabled());
    start(importStatus(false, 2));
    ASSERT_EQ(api.startCall.calls.size(), 1u);
    // The recorded arguments are the upload and the plan, in that order.
    const OPMLImportPlan& plan = std::get<1>(api.startCall.calls[0]);
    // The folder holding only an invalid link is still part of the plan.
    ASSERT_EQ(plan.folders.size(), 2u);
    EXPECT_EQ(plan.folders[0].action, QStringLiteral("new"));
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Importing feeds…"));
    EXPECT_EQ(reloads, 1) << "an accepted import may have made channels";
}

TEST_F(OPMLImportSheet, SaysHowManyLinksCannotBeImportedAndListsThemOnRequest)
{
    openPreview();
    const auto* summary = sheet->findChild<QWidget*>(QStringLiteral("invalidSummary"));
    ASSERT_NE(summary, nullptr);
    const SubscriptionLabel* count = shownWhole(*summary, QStringLiteral("1 link can’t be imported."));
    ASSERT_NE(count, nullptr);
    auto* toggle = summary->findChild<QPushButton*>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), QStringLiteral("Show"));
    EXPECT_GE(toggle->geometry().left(), count->geometry().right()) << "the link follows the count";
    toggle->click();
    // The text is read with no wait in between, so the toggle has to react within the click.
    EXPECT_EQ(toggle->text(), QStringLiteral("Hide"));
}

TEST_F(OPMLImportSheet, FollowsTheImportUntilItIsDoneThenRefreshesChannels)
{
    openPreview();
    // The counter lives in the stored lambda and survives between polls. Polls 1 and 2 report one
    // feed pending, and poll 3 reports the finish.
    api.statusCall.answer = [n = 0](QString) mutable -> QCoro::Task<std::optional<OPMLImportStatus>> {
        ++n;
        co_return importStatus(n >= 3, n >= 3 ? 0 : 1);
    };
    start(importStatus(false, 2));
    ASSERT_TRUE(waitUntil([&] { return sheet->phase() == OPMLImportSheetController::Phase::done; }));
    // The answer to the start request isn't a poll, so three scripted answers mean exactly three
    // status calls.
    EXPECT_EQ(api.statusCall.calls.size(), 3u);
    EXPECT_EQ(std::get<0>(api.statusCall.calls[0]), QStringLiteral("imp/1"));
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Import finished"));
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Done"));
    EXPECT_EQ(reloads, 2) << "once for the start, once for the finish";
    shownWhole(*sheet, QStringLiteral("✓"));
    shownWhole(*sheet, QStringLiteral("Everything was imported."));
}

// Errors that another request can't cure must end the polling after one call, while passing ones
// must not. Being a 4xx status doesn't decide it: 403 and 404 stop, 408 and 429 go on.
TEST_F(OPMLImportSheet, PollingStopsAndSaysSoWhenAskingAgainCannotHelp)
{
    struct Case {
        const char* name;
        APIError error;
        bool stops;
    };
    const Case cases[] = {
        { "signed out", APIError::notSignedIn(), true },
        { "session ended", APIError::unauthorized(), true },
        { "forbidden", APIError::http(403, QStringLiteral("{\"message\":\"Not yours\"}")), true },
        { "gone", APIError::http(404, QString()), true },
        { "time-out", APIError::http(408, QString()), false },
        { "rate limit", APIError::http(429, QString()), false },
        { "server error", APIError::http(503, QString()), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake is shared by all the cases, so its record is emptied for the call count below
        // to cover this case alone.
        api.statusCall.calls.clear();
        api.statusCall.answer = [error = c.error, n = 0](QString) mutable -> QCoro::Task<std::optional<OPMLImportStatus>> {
            // A passing failure is followed by the finish.
            if (++n > 1)
                co_return importStatus(true);
            throw error;
        };
        openPreview();
        start(importStatus(false, 2));
        // True for both outcomes: the sheet gave up, or it reached the finish on the second poll.
        ASSERT_TRUE(waitUntil([&] { return !sheet->isFollowing(); }));
        if (c.stops) {
            EXPECT_EQ(api.statusCall.calls.size(), 1u);
            // Giving up doesn't change the phase, since the import may still be running on the
            // service; isFollowing(), the title and the error text tell the difference.
            EXPECT_EQ(sheet->phase(), OPMLImportSheetController::Phase::importing);
            EXPECT_NE(sheet->titleText(), QStringLiteral("Importing feeds…"));
            EXPECT_TRUE(sheet->errorText().startsWith(QStringLiteral("Couldn’t follow the import: "))) << sheet->errorText().toStdString();
        } else {
            EXPECT_EQ(sheet->phase(), OPMLImportSheetController::Phase::done);
            EXPECT_TRUE(sheet->errorText().isEmpty());
        }
    }
}

TEST_F(OPMLImportSheet, RepeatedTransportFailuresEndTheFollowing)
{
    api.statusCall.answer = throwing<std::optional<OPMLImportStatus>>(APIError::transport(QStringLiteral("Network down")));
    openPreview();
    start(importStatus(false, 2));
    ASSERT_TRUE(waitUntil([&] { return !sheet->isFollowing(); }));
    // With a failure on each poll, the sheet asks exactly as often as the limit allows and then
    // reports the last cause.
    EXPECT_EQ(api.statusCall.calls.size(), static_cast<size_t>(OPMLImportSheetController::failedPollLimit));
    EXPECT_TRUE(sheet->errorText().contains(QStringLiteral("Network down")));
}

TEST_F(OPMLImportSheet, AGoodAnswerBetweenFailuresKeepsTheImportFollowed)
{
    // Failures just short of the limit, a good answer, and as many failures again: a long import
    // on a flaky network is followed to its end.
    const int limit = OPMLImportSheetController::failedPollLimit;
    // The script has twice as many entries as the limit. With a limit of 5 it would be 4 failures,
    // a good answer, 4 failures and the finish: 8 failures in total but never 5 in a row, so a
    // counter that isn't reset by the good answer would stop too early.
    std::vector<std::optional<OPMLImportStatus>> script; // nullopt: the request fails
    for (int i = 0; i < limit - 1; ++i)
        script.push_back(std::nullopt);
    script.push_back(importStatus(false, 1));
    for (int i = 0; i < limit - 1; ++i)
        script.push_back(std::nullopt);
    script.push_back(importStatus(true));
    size_t next = 0;
    api.statusCall.answer = [&](QString) -> QCoro::Task<std::optional<OPMLImportStatus>> {
        // Asking past the end repeats the finished status instead of throwing from at(). The index
        // still moves on, so the check at the end notices a surplus poll.
        const std::optional<OPMLImportStatus> answer = script.at(std::min(next++, script.size() - 1));
        if (!answer)
            throw APIError::transport(QStringLiteral("Network down"));
        co_return answer;
    };
    openPreview();
    start(importStatus(false, 2));
    // Also ends when the sheet gives up, so a wrong stop shows in the phase check below rather
    // than as a time-out.
    ASSERT_TRUE(waitUntil([&] { return sheet->phase() == OPMLImportSheetController::Phase::done || !sheet->isFollowing(); }));
    EXPECT_EQ(sheet->phase(), OPMLImportSheetController::Phase::done);
    // The script was used up and nothing was asked after the finish.
    EXPECT_EQ(next, script.size());
    EXPECT_TRUE(sheet->errorText().isEmpty()) << sheet->errorText().toStdString();
}

TEST_F(OPMLImportSheet, ImportCanStartOnlyWhenSomeFeedWouldGoSomewhere)
{
    // The holders are the ids of channels that already have the feed; they matter only together
    // with the folder's action.
    const auto feed = [](const char* status, std::vector<qint64> holders = {}) {
        return OPMLPreviewFeed { QStringLiteral("F"), QStringLiteral("https://f.example/feed"), QString::fromLatin1(status),
            std::nullopt, std::move(holders) };
    };
    // The number in the button counts feeds that would be added to a channel. A feed already held
    // by channel 7 adds nothing when its folder merges into 7, so the title is a bare "Import",
    // yet the button stays enabled; sent to a new channel, the same feed counts as 1. Invalid
    // links and skipped folders leave nothing to start.
    const struct {
        const char* plan;
        std::vector<OPMLPreviewFeed> feeds;
        const char* defaultAction;
        const char* title;
        bool enabled;
    } cases[] = {
        { "one new feed", { feed("new") }, "new", "Import 1 feed", true },
        { "only invalid links", { feed("invalid") }, "new", "Import", false },
        { "every folder skipped", { feed("new"), feed("private") }, "skip", "Import", false },
        { "only feeds already in their channel", { feed("existing", { 7 }) }, "merge", "Import", true },
        { "a known feed for a new channel", { feed("existing", { 7 }) }, "new", "Import 1 feed", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        OPMLPreview preview;
        preview.totalFeeds = qint64(c.feeds.size());
        // The folder points at channel 7 in each case, so the outcomes differ just by the feeds
        // and the action.
        OPMLPreviewFolder folder { QStringLiteral("news"), QStringLiteral("News"), QString::fromLatin1(c.defaultAction),
            std::optional<qint64>(7), c.feeds, {} };
        preview.folders = { folder };
        preview.channels = { { 7, QStringLiteral("Mine") } };
        api.previewCall.answer = returning(preview);
        if (QString::fromLatin1(c.defaultAction) == QLatin1String("skip"))
            sheet.reset();
        openPreview();
        if (QString::fromLatin1(c.defaultAction) == QLatin1String("skip")) {
            // Skipping is the person's choice, made in the plan's pop-up.
            auto* plan = sheet->findChild<FolderChannelPlanView*>();
            ASSERT_NE(plan, nullptr);
            plan->model().choose(0, FolderChannelPlanModel::skipTag);
        }
        EXPECT_EQ(sheet->primaryButton()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(sheet->primaryButton()->isEnabled(), c.enabled);
        // Closes this round's sheet before the next case replaces the preview answer.
        sheet.reset();
    }
}

// An empty answer isn't an exception but means that the service has no such import. It must stop
// the polling after one call, and the explanation is looked for in the subtitle, not in the error
// text.
TEST_F(OPMLImportSheet, AMissingStatusSaysThatProgressCanNoLongerBeFollowed)
{
    api.statusCall.answer = returning(std::optional<OPMLImportStatus>());
    openPreview();
    start(importStatus(false, 2));
    ASSERT_TRUE(waitUntil([&] { return !sheet->isFollowing(); }));
    EXPECT_EQ(api.statusCall.calls.size(), 1u);
    EXPECT_NE(sheet->titleText(), QStringLiteral("Importing feeds…"));
    EXPECT_TRUE(sheet->subtitleText().contains(QStringLiteral("can no longer be followed")));
}

TEST_F(OPMLImportSheet, CountedFailuresNeverReadEverythingWasImportedAndAFeedWithoutTitleOrAddressIsStillNamed)
{
    // What the sheet added to its body shows on the next turn of the event loop.
    const auto says = [this](const QString& text) {
        QCoreApplication::processEvents();
        const auto labels = sheet->findChildren<SubscriptionLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&](const SubscriptionLabel* label) {
            return label->fullText() == text && label->isVisibleTo(sheet.get());
        });
    };
    openPreview();
    // Failures that are counted but not listed: the counts alone must keep the sheet from claiming
    // full success.
    OPMLImportStatus counted = importStatus(true);
    counted.counts.added = 0;
    counted.counts.failed = 2;
    start(counted);
    // No wait is needed, because start() returns once the preview is left and a finished answer
    // goes directly to done.
    ASSERT_EQ(sheet->phase(), OPMLImportSheetController::Phase::done);
    EXPECT_FALSE(says(QStringLiteral("Everything was imported."))) << "two failed, though none is listed";

    sheet.reset();
    openPreview();
    // The reverse of the first half: the counts say 2 added, and just the listed item shows a
    // failure. With neither title nor address to show, the sheet falls back to a fixed name.
    OPMLImportStatus::Item nameless = failedItem(QString(), std::nullopt);
    start(importStatus(true, 0, { nameless }));
    shownWhole(*sheet, QStringLiteral("Untitled feed"));
    EXPECT_FALSE(says(QStringLiteral("Everything was imported.")));
}

TEST_F(OPMLImportSheet, ARetryRefreshesTheChannelsAfterwards)
{
    openPreview();
    start(importStatus(true, 0, { failedItem(QStringLiteral("A"), QStringLiteral("https://a.example/feed")) }));
    ASSERT_TRUE(sheet->retryButton()->isVisibleTo(sheet.get()));
    // Starting the import has already caused reloads, so the retry is measured by the difference.
    const int before = reloads;
    api.retryCall.answer = returning(importStatus(true));
    sheet->retryButton()->click();
    // Not being busy could also hold before the retry has begun, so the recorded call is required
    // as well.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy() && api.retryCall.calls.size() == 1; }));
    EXPECT_EQ(std::get<0>(api.retryCall.calls[0]), QStringLiteral("imp/1"));
    EXPECT_EQ(reloads, before + 1) << "the retried feeds were added to channels";
}

TEST_F(OPMLImportSheet, BusySheetRefusesToClose)
{
    openPreview();
    // The delay keeps the start request open while the test tries to close the sheet. start()
    // isn't used here, because it would wait until the import had left the preview and the busy
    // state could be over.
    api.startCall.answer = [](OPMLUpload, OPMLImportPlan) -> QCoro::Task<OPMLImportStatus> {
        co_await QCoro::sleepFor(200ms);
        co_return importStatus(true);
    };
    sheet->primaryButton()->click();
    EXPECT_EQ(sheet->primaryButton()->text(), QStringLiteral("Starting…"));
    sheet->reject();
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy(); }));
    // The same call that was refused while the request was open must close the sheet now.
    sheet->reject();
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(OPMLImportSheet, TheFailedFeedsFileIsPrivateAndAWholeOPMLDocument)
{
    openPreview();
    // The title holds characters that XML must escape, and the address carries a token, which is
    // why the file's permissions matter. The second feed has no address and can't be fetched from
    // a file.
    start(importStatus(true, 0,
        { failedItem(QStringLiteral("Members & <friends>"), QStringLiteral("https://a.example/feed?token=secret"), true),
            failedItem(QStringLiteral("No address"), std::nullopt) }));
    EXPECT_TRUE(sheet->downloadButton()->isVisibleTo(sheet.get()));
    shownWhole(*sheet, QStringLiteral("!"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("failed.opml"));
    ASSERT_TRUE(sheet->saveFailedFeeds(path));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList urls;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().hasAttribute(QStringLiteral("xmlUrl")))
            urls.append(xml.attributes().value(QStringLiteral("xmlUrl")).toString());
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Exact equality shows two things: the address survived the round trip through XML, and the
    // feed without one contributed no entry.
    EXPECT_EQ(urls, QStringList { QStringLiteral("https://a.example/feed?token=secret") });

    // The parent folder doesn't exist, so the file can't be created; the call must return false
    // and leave a message in the sheet.
    EXPECT_FALSE(sheet->saveFailedFeeds(dir.filePath(QStringLiteral("missing/folder/failed.opml"))));
    EXPECT_TRUE(sheet->errorText().startsWith(QStringLiteral("Couldn’t save the file: ")));
}

TEST_F(OPMLImportSheet, ThePreviewErrorShowsTheServiceMessageAndTheFileNameIsPlainText)
{
    // Set before open(), which would otherwise fill in the standard preview.
    api.previewCall.answer = throwing<OPMLPreview>(APIError::http(422, QStringLiteral("{\"message\":\"Not an OPML file\"}")));
    // openPreview() would fail here, as it waits for a phase that a refused file isn't expected to
    // reach.
    open(QStringLiteral("<b>subs</b>.opml"));
    ASSERT_TRUE(waitUntil([&] { return !sheet->errorText().isEmpty(); }));
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Not an OPML file"));
    EXPECT_FALSE(sheet->primaryButton()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("Close"));
    const auto labels = sheet->findChildren<QLabel*>();
    // The tags must be in the label's text and its format must be plain, or Qt could take the name
    // for rich text and show it in bold.
    const bool shownPlain = std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == QStringLiteral("<b>subs</b>.opml") && label->textFormat() == Qt::PlainText;
    });
    EXPECT_TRUE(shownPlain);
}

// The whole road against the local service: preview, plan, an import that advances over
// several polls, and the feeds that failed.
TEST(OPMLImportSheetService, ImportsAFileAndFollowsItsProgressToTheEnd)
{
    testing_support::SignedInLocalService local(1500);
    ASSERT_TRUE(local.isReady());
    const QByteArray file = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Elsewhere</title></head><body>
  <outline text="Reading">
    <outline type="rss" text="One" xmlUrl="https://one.example/feed"/>
    <outline type="rss" text="Two" xmlUrl="https://two.example/feed"/>
    <outline type="rss" text="Three" xmlUrl="https://three.example/feed"/>
    <outline type="rss" text="Gone" xmlUrl="https://unreachable.example/feed"/>
  </outline>
</body></opml>)").toUtf8();
    // Declared before the sheet, so the counter outlives the callback that refers to it.
    int reloads = 0;
    OPMLImportSheetController sheet(OPMLUpload { file, QStringLiteral("elsewhere.opml"), OPMLUpload::newBoundary() },
        &local.client(), [&reloads]() -> QCoro::Task<void> {
            ++reloads;
            co_return;
        });
    sheet.setPollInterval(100ms);
    sheet.show();
    ASSERT_TRUE(waitUntil([&] { return sheet.phase() == OPMLImportSheetController::Phase::preview; }));
    EXPECT_EQ(sheet.primaryButton()->text(), QStringLiteral("Import 4 feeds"));
    sheet.primaryButton()->click();
    // Collects the different pending counts seen while waiting. The predicate below fills it as a
    // side effect each time it runs, and a set ignores repeated values.
    std::set<qint64> pendingSeen;
    ASSERT_TRUE(waitUntil(
        [&] {
            // There is no status to read until the import has been started.
            if (sheet.status())
                pendingSeen.insert(sheet.status()->counts.pending);
            return sheet.phase() == OPMLImportSheetController::Phase::done;
        },
        15000));
    // At least three different counts, such as 4, 2 and 0, mean that the sheet showed a state
    // between the start and the end.
    EXPECT_GE(pendingSeen.size(), 3u) << "progress showed in steps";
    // Of the four feeds offered, the unreachable one fails and the other three are added.
    EXPECT_EQ(sheet.status()->counts.added, 3);
    EXPECT_EQ(sheet.status()->counts.failed, 1);
    EXPECT_TRUE(sheet.downloadButton()->isVisibleTo(&sheet));
    // One reload for the start and one for the finish; the polls between them cause none.
    EXPECT_EQ(reloads, 2);
}

// The texts the sheet shows, in order, whole.
QStringList shownTexts(const QWidget& sheet)
{
    // Visibility is judged relative to the sheet, so labels in collapsed or hidden parts are left
    // out.
    QStringList texts;
    for (const SubscriptionLabel* label : sheet.findChildren<SubscriptionLabel*>())
        if (label->isVisibleTo(&sheet))
            texts.append(label->fullText());
    return texts;
}

// Against the local service: what an import could not bring in, or brought in differently from
// the file, is said, and nothing claims that everything came in.
TEST(OPMLImportSheetService, TheSummaryNamesWhatWasSkippedAndWhichFoldersWereMerged)
{
    testing_support::SignedInLocalService local(200);
    ASSERT_TRUE(local.isReady());
    // Merging nested folders changes where feeds go but loses none, so the first case still claims
    // that everything was imported. In the others a feed with an empty or unsupported address is
    // left out; it must be listed by title, and the claim must be missing although the second feed
    // came in.
    const struct {
        const char* body;
        QStringList listed; // the entries of "Feeds that didn’t import"
        const char* merged; // the merged folders named, or none
        bool everything;
    } cases[] = {
        { R"(<outline text="Tech"><outline text="Programming"><outline text="Compilers">
               <outline type="rss" text="Front End" xmlUrl="https://frontend.example/feed"/></outline></outline>
               <outline type="rss" text="Top" xmlUrl="https://top.example/feed"/></outline>)",
            {}, "Tech › Programming › Compilers", true },
        { R"(<outline text="Tech"><outline type="rss" text="No Address" xmlUrl=""/>
               <outline type="rss" text="Fine" xmlUrl="https://fine.example/feed"/></outline>)",
            { QStringLiteral("No Address") }, nullptr, false },
        { R"(<outline type="rss" text="Old" xmlUrl="ftp://old.example/feed"/>
             <outline type="rss" text="Good" xmlUrl="https://good.example/feed"/>)",
            { QStringLiteral("Old") }, nullptr, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const QByteArray file = (QStringLiteral(R"(<?xml version="1.0"?><opml version="2.0"><body>)")
            + QString::fromUtf8(c.body) + QStringLiteral("</body></opml>")).toUtf8();
        // The rounds share one local service but use different feed addresses, so an earlier
        // import doesn't turn a later case's feeds into known ones.
        OPMLImportSheetController sheet(OPMLUpload { file, QStringLiteral("nested.opml"), OPMLUpload::newBoundary() },
            &local.client(), []() -> QCoro::Task<void> { co_return; });
        sheet.setPollInterval(50ms);
        sheet.show();
        ASSERT_TRUE(waitUntil([&] { return sheet.phase() == OPMLImportSheetController::Phase::preview; }));
        const auto* previewNote = sheet.findChild<SubscriptionLabel*>(QStringLiteral("mergedNote"));
        // The note must exist exactly when the case names merged folders, and already in the
        // preview, before the person commits to the import.
        EXPECT_EQ(previewNote != nullptr, c.merged != nullptr) << "the plan says what will be merged";
        sheet.primaryButton()->click();
        ASSERT_TRUE(waitUntil([&] { return sheet.phase() == OPMLImportSheetController::Phase::done; }, 15000));
        // The finished body is shown once the event loop has placed it.
        ASSERT_TRUE(waitUntil([&] { return shownTexts(sheet).contains(QStringLiteral("Added")); }));
        const QStringList texts = shownTexts(sheet);
        EXPECT_EQ(texts.contains(QStringLiteral("Everything was imported.")), c.everything) << texts.join(u'|').toStdString();
        for (const QString& entry : c.listed)
            EXPECT_TRUE(texts.contains(entry)) << entry.toStdString() << " listed among " << texts.join(u'|').toStdString();
        // The heading and the word in the subtitle are expected just for cases that leave
        // something out.
        if (!c.listed.isEmpty()) {
            EXPECT_TRUE(texts.contains(QStringLiteral("Feeds that didn’t import")));
            EXPECT_TRUE(sheet.subtitleText().contains(QStringLiteral("skipped"))) << sheet.subtitleText().toStdString();
        }
        // Looked up again instead of reusing the preview's pointer, because the finished summary
        // is a different body and the earlier label may be gone.
        const auto* note = sheet.findChild<SubscriptionLabel*>(QStringLiteral("mergedNote"));
        if (c.merged) {
            // ASSERT, since the lines below dereference the note.
            ASSERT_NE(note, nullptr);
            EXPECT_TRUE(note->isVisibleTo(&sheet));
            EXPECT_TRUE(note->fullText().contains(QString::fromUtf8(c.merged))) << note->fullText().toStdString();
        } else {
            EXPECT_EQ(note, nullptr);
        }
    }
}

} // namespace
