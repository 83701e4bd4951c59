#include "Networking/APIError.h"
#include "Networking/ConnectedAccount.h"
#include "Networking/ConnectedAccountError.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"

#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <stdexcept>

using testing_support::decodeService;

namespace {

class ConnectedAccountTexts : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    static ConnectedAccount account(const QByteArray& fields)
    {
        return decodeService<ConnectedAccount>(R"({"id": "a", )" + fields + "}");
    }

    const QDateTime now { QDate(2024, 3, 5), QTime(12, 0), QTimeZone::utc() };
};

using Folder = ConnectedAccount::Folder;
using FolderFeed = ConnectedAccount::FolderFeed;

Folder folder(std::vector<FolderFeed> feeds, qint64 count, QString key = QStringLiteral("k"), QString name = QStringLiteral("n"))
{
    Folder f;
    f.key = std::move(key);
    f.name = std::move(name);
    f.feeds = std::move(feeds);
    f.feedCount = count;
    return f;
}

} // namespace

TEST_F(ConnectedAccountTexts, StatusLine)
{
    struct Case {
        const char* fields;
        const char* text;
    };
    const Case cases[] = {
        { R"("provider": "feedbin", "status": "setup", "syncing": true)",
            "Setup isn’t finished. Choose where each folder goes to start syncing." },
        { R"("provider": "feedbin", "status": "auth_failed", "error": "  Wrong password \n", "syncing": true)", "Wrong password" },
        { R"("provider": "feedbin", "status": "auth_failed", "error": " ")",
            "Feedbin didn’t accept the saved sign-in. Reconnect to resume syncing." },
        { R"("provider": "newsblur", "status": "auth_failed")",
            "newsblur didn’t accept the saved sign-in. Reconnect to resume syncing." },
        { R"("provider": "feedbin", "status": "review", "pending_removals": 1, "syncing": true)",
            "Syncing is paused until you review 1 removed feed." },
        { R"("provider": "feedbin", "status": "review", "pending_removals": 1200)",
            "Syncing is paused until you review 1,200 removed feeds." },
        { R"("provider": "feedbin", "status": "error", "syncing": true, "error": "x")", "Syncing…" },
        { R"("provider": "feedbin", "status": "error", "error": " \n")", "The last sync didn’t finish. Quenlark will try again." },
        { R"("provider": "feedbin", "status": "error", "error": " Feed server down ")", "Feed server down Quenlark will try again." },
        { R"("provider": "feedbin", "status": "active", "syncing": true)", "Syncing…" },
        { R"("provider": "feedbin", "status": "active")", "Not synced yet" },
        { R"("provider": "feedbin", "status": "paused", "last_synced_at": "2024-03-05T11:59:01Z")", "Last synced just now" },
        { R"("provider": "feedbin", "status": "active", "last_synced_at": "2024-03-05T11:59:00Z")", "Last synced 1 minute ago" },
        { R"("provider": "feedbin", "status": "active", "last_synced_at": "2024-03-05T12:30:00Z")", "Last synced just now" },
        { R"("provider": "feedbin", "status": "active", "last_synced_at": "2024-03-05T11:55:00Z")", "Last synced 5 minutes ago" },
        { R"("provider": "feedbin", "status": "active", "last_synced_at": "2024-03-05T09:00:00Z")", "Last synced 3 hours ago" },
        { R"("provider": "feedbin", "status": "active", "last_synced_at": "2024-03-03T12:00:00Z")", "Last synced 2 days ago" },
        { R"("provider": "feedbin", "status": "active", "last_synced_at": "2024-02-20T12:00:00Z")", "Last synced 2 weeks ago" },
        { R"("provider": "feedbin", "status": "active", "last_synced_at": "2023-12-05T12:00:00Z")", "Last synced 3 months ago" },
        { R"("provider": "feedbin", "status": "active", "last_synced_at": "2022-03-05T11:00:00Z")", "Last synced 2 years ago" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(account(c.fields).statusText(now), QString::fromUtf8(c.text)) << c.fields;
}

TEST_F(ConnectedAccountTexts, LastSyncedCountsWholeDaysAcrossMidnightAndMonthEnds)
{
    const struct {
        const char* now;
        const char* synced;
        const char* text;
    } cases[] = {
        { "2024-03-05T00:30:00Z", "2024-03-04T23:30:00Z", "Last synced 1 hour ago" },
        { "2024-03-05T00:30:00Z", "2024-03-04T01:30:00Z", "Last synced 23 hours ago" },
        { "2024-03-05T00:30:00Z", "2024-03-04T00:30:00Z", "Last synced 1 day ago" },
        { "2024-03-05T00:30:00Z", "2024-03-03T23:45:00Z", "Last synced 1 day ago" },
        { "2024-03-01T00:30:00Z", "2024-02-29T23:30:00Z", "Last synced 1 hour ago" },
        { "2024-03-31T10:00:00Z", "2024-02-29T10:00:00Z", "Last synced 1 month ago" },
        { "2025-01-01T00:10:00Z", "2024-12-31T23:50:00Z", "Last synced 20 minutes ago" },
    };
    for (const auto& c : cases) {
        const QDateTime now = QDateTime::fromString(QString::fromLatin1(c.now), Qt::ISODate);
        const std::string fields = std::string(R"("provider": "feedbin", "status": "active", "last_synced_at": ")") + c.synced + "\"";
        EXPECT_EQ(account(QByteArray::fromStdString(fields)).statusText(now), QString::fromUtf8(c.text)) << c.synced << " at " << c.now;
    }
}

TEST_F(ConnectedAccountTexts, ReviewQuestionAgreesWithTheCount)
{
    EXPECT_EQ(account(R"("provider": "feedbin", "pending_removals": 1)").reviewText(),
        "1 feed was unsubscribed on Feedbin. Remove it from your Quenlark channels, or keep it in Quenlark and stop tracking it?");
    EXPECT_EQ(account(R"("provider": "bazqux", "pending_removals": 2)").reviewText(),
        "2 feeds were unsubscribed on BazQux Reader. Remove them from your Quenlark channels, or keep them in Quenlark and stop "
        "tracking them?");
    EXPECT_EQ(account(R"("provider": "other", "pending_removals": 0)").reviewText(),
        "0 feeds were unsubscribed on other. Remove them from your Quenlark channels, or keep them in Quenlark and stop tracking "
        "them?");
    EXPECT_TRUE(account(R"("provider": "feedbin", "pending_removals": 1234)").reviewText().startsWith("1,234 feeds were"));
}

TEST_F(ConnectedAccountTexts, FeedsSummaryCountsUnskippedFolders)
{
    ConnectedAccount a = account(R"("provider": "feedbin", "counts": {"feeds": 12})");
    EXPECT_EQ(a.feedsSummary(), "12 feeds");
    a.folders = { folder({}, 0), folder({}, 0), folder({}, 0) };
    EXPECT_EQ(a.feedsSummary(), "12 feeds in 3 folders");
    a.folders[1].skipped = true;
    a.folders[2].skipped = true;
    a.counts.feeds = 1;
    EXPECT_EQ(a.feedsSummary(), "1 feed in 1 folder");
    a.folders[0].skipped = true;
    a.counts.feeds = 1200;
    EXPECT_EQ(a.feedsSummary(), "1,200 feeds");
}

TEST_F(ConnectedAccountTexts, FolderTitle)
{
    const ConnectedAccount a = account(R"("provider": "feedbin")");
    EXPECT_EQ(a.folderTitle(folder({}, 0, "", "Has a name")), "Not in a folder");
    EXPECT_EQ(a.folderTitle(folder({}, 0, "key", "")), "key");
    EXPECT_EQ(a.folderTitle(folder({}, 0, "key", "Name")), "Name");
}

TEST_F(ConnectedAccountTexts, FeedsTextListsThenSummarisesTheRest)
{
    EXPECT_EQ(folder({ { "One", false }, { "Two", true } }, 16).feedsText(), "One, Two (adding) … +14 more");
    EXPECT_EQ(folder({}, 3).feedsText(), "+3 more");
    EXPECT_EQ(folder({}, 0).feedsText(), "");
    EXPECT_EQ(folder({ { "One", false }, { "Two", false } }, 1).feedsText(), "One, Two");
    EXPECT_EQ(folder({ { "One", false } }, 1235).feedsText(), "One … +1,234 more");
}

TEST_F(ConnectedAccountTexts, AccountDescription)
{
    struct Case {
        const char* fields;
        const char* text;
    };
    const Case cases[] = {
        { R"("provider": "freshrss", "username": "ann", "server_url": "https://rss.example.org:8443/api/greader")",
            "ann · rss.example.org" },
        { R"("provider": "freshrss", "server_url": "https://rss.example.org")", "rss.example.org" },
        { R"("provider": "freshrss", "username": "ann", "server_url": "rss.example.org:8443")", "ann · rss.example.org:8443" },
        { R"("provider": "freshrss", "username": "ann", "server_url": "")", "ann" },
        { R"("provider": "feedbin", "username": "ann@example.org")", "ann@example.org" },
        { R"("provider": "feedbin")", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(account(c.fields).accountDescription(), QString::fromUtf8(c.text)) << c.fields;
}

TEST_F(ConnectedAccountTexts, ErrorMessagePrefersTheServiceMessageThenItsCode)
{
    using Provider = std::optional<ConnectedAccountProvider>;
    struct Case {
        APIError error;
        Provider provider;
        const char* text;
    };
    const Provider freshrss = ConnectedAccountProvider::freshrss;
    const Provider feedbin = ConnectedAccountProvider::feedbin;
    const Case cases[] = {
        { APIError::http(400, R"({"code": "invalid_credentials", "message": "Try your app password"})"), feedbin,
            "Try your app password" },
        { APIError::http(400, R"({"code": "invalid_credentials"})"), freshrss,
            "FreshRSS didn’t accept that username and password." },
        { APIError::http(400, R"({"code": "invalid_credentials"})"), feedbin, "Feedbin didn’t accept that email and password." },
        { APIError::http(400, R"({"code": "invalid_credentials"})"), std::nullopt,
            "The service didn’t accept that username and password." },
        { APIError::http(503, R"({"code": "provider_unavailable", "message": "  "})"), std::nullopt,
            "The service isn’t responding right now. Try again in a few minutes." },
        { APIError::http(409, R"({"code": "already_connected"})"), ConnectedAccountProvider::theoldreader,
            "The Old Reader is already connected." },
        { APIError::http(422, R"({"code": "something_else"})"), feedbin, "The server returned HTTP 422." },
        { APIError::http(422, R"({"code": 7})"), feedbin, "The server returned HTTP 422." },
        { APIError::http(502, "<html>Bad gateway</html>"), feedbin, "<html>Bad gateway</html>" },
        { APIError::transport(QStringLiteral("The network connection was lost.")), feedbin, "The network connection was lost." },
        { APIError::notSignedIn(), feedbin, "Sign in to load your feeds." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectedAccountError::message(c.error, c.provider), QString::fromUtf8(c.text)) << c.error.text().toStdString();

    EXPECT_EQ(ConnectedAccountError::message(JSONDecodeError(QStringLiteral("bad")), feedbin), JSONDecodeError(QStringLiteral("bad")).message());
    EXPECT_EQ(ConnectedAccountError::message(std::runtime_error("plain failure"), feedbin), "plain failure");
}
