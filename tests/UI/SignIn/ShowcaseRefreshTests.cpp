/*
 * Tests when cached sign-in tiles count as stale, and how a refresh fetches and stores them.
 * Parameterised cases feed fixed ages to the staleness check. The refresh tests put a local HTTP
 * server's front-page reply through SignInShowcase::refresh, then compare the awaited tiles, the
 * server's request count and the files in a temporary folder. Each test has its own server,
 * network and folder, so request counts start afresh and no cache carries over.
 */
#include "support/Await.h"
#include "support/StaticHttpServer.h"

#include "UI/SignIn/ShowcaseCache.h"
#include "UI/SignIn/ShowcaseNetwork.h"
#include "UI/SignIn/SignInShowcase.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

const QString showcasePagePath = QStringLiteral("/api/v1/public/front-page");

// Nests the titles as data.items[].title; an empty list still gives a well-formed page with an
// empty items array.
QByteArray showcasePage(const QStringList& titles)
{
    QJsonArray items;
    for (const QString& title : titles)
        items.append(QJsonObject { { QStringLiteral("title"), title } });
    return QJsonDocument(QJsonObject { { QStringLiteral("data"), QJsonObject { { QStringLiteral("items"), items } } } })
        .toJson(QJsonDocument::Compact);
}

struct StaleCase {
    const char* name;
    // Empty stands for no written time at all; a negative age puts the write after now.
    std::optional<qint64> ageSeconds;
    bool stale;
};

class ShowcaseStaleness : public ::testing::TestWithParam<StaleCase> { };

TEST_P(ShowcaseStaleness, IsStaleFromSixHours)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::optional<QDateTime> written = GetParam().ageSeconds ? std::optional(now.addSecs(-*GetParam().ageSeconds)) : std::nullopt;
    EXPECT_EQ(SignInShowcase::isStale(written, now), GetParam().stale);
}

// Six hours are 6 * 3600 = 21600 seconds and the limit itself is stale, hence the pair 21599 and
// 21600. A write time 60 seconds ahead counts as fresh.
INSTANTIATE_TEST_SUITE_P(Cases, ShowcaseStaleness,
    ::testing::Values(StaleCase { "NoFile", std::nullopt, true }, StaleCase { "OneSecondShort", 21599, false },
        StaleCase { "SixHours", 21600, true }, StaleCase { "Older", 90000, true }, StaleCase { "FromTheFuture", -60, false }),
    [](const auto& info) { return std::string(info.param.name); });

class ShowcaseRefresh : public ::testing::Test {
protected:
    std::optional<QUrl> base() const { return server.url(QStringLiteral("/")); }

    QTemporaryDir root;
    // Built from root, so root has to be declared first.
    QString folder = root.path() + QStringLiteral("/signin-showcase");
    StaticHttpServer server;
    ShowcaseNetwork network;
};

TEST_F(ShowcaseRefresh, ConcurrentCallersShareOneRefresh)
{
    server.serve(showcasePagePath, StaticHttpServer::Response(showcasePage({ QStringLiteral("One") }), "application/json"));
    auto first = SignInShowcase::refresh(base(), folder, network);
    // Started before the first is awaited, so both are under way together.
    auto second = SignInShowcase::refresh(base(), folder, network);
    const auto firstTiles = await(std::move(first));
    const auto secondTiles = await(std::move(second));
    ASSERT_TRUE(firstTiles);
    EXPECT_EQ(firstTiles, secondTiles);
    // The default view and one "latest" page, once.
    EXPECT_EQ(server.requestCount(showcasePagePath), 2);
    EXPECT_EQ(ShowcaseCache::readTiles(folder), *firstTiles);

    // A finished refresh is never reused.
    await(SignInShowcase::refresh(base(), folder, network));
    EXPECT_EQ(server.requestCount(showcasePagePath), 4);
}

TEST_F(ShowcaseRefresh, NothingSelectedLeavesTheCacheAsItWas)
{
    ShowcaseCache::writeTiles({ { QStringLiteral("Old"), {}, {}, {} } }, folder);
    const QString file = folder + QStringLiteral("/tiles-v1.json");
    const QDateTime written = QFileInfo(file).lastModified();
    const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    server.serve(showcasePagePath, StaticHttpServer::Response(showcasePage({}), "application/json"));
    EXPECT_FALSE(await(SignInShowcase::refresh(base(), folder, network)));
    server.serve(showcasePagePath, StaticHttpServer::Response("oops", "text/plain", 500));
    EXPECT_FALSE(await(SignInShowcase::refresh(base(), folder, network)));

    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // Equal bytes alone would miss a rewrite with the same content; the time can catch it.
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
}

} // namespace
