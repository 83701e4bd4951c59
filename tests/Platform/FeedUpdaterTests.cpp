/*
 * Signs small JSON feeds with a fresh Ed25519 key, serves them over loopback and checks which
 * signals a FeedUpdater sends in answer. The updater gets the matching public key and counts as
 * version 1.0.0. A test attaches its signal spies, starts a check with checkForUpdates or start,
 * and then waits for a signal or for canCheckForUpdates to turn true again. The time of the last
 * check is kept in the defaults, where the test of automatic checks sets it back to make a check
 * due.
 */
#include "Platform/FeedUpdater.h"
#include "Platform/UserDefaults.h"

#include "support/Await.h"
#include "support/ScopedDefaults.h"
#include "support/StaticHttpServer.h"

#include <QDateTime>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

using testing_support::waitUntil;

namespace {

using PrivateKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The key starts as null so that keygen allocates it. It does not depend on the context, which can
// be freed before the key is handed to its owner.
PrivateKey generateKey()
{
    EVP_PKEY* key = nullptr;
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(context);
    EVP_PKEY_keygen(context, &key);
    EVP_PKEY_CTX_free(context);
    return PrivateKey(key, &EVP_PKEY_free);
}

QByteArray publicKey(EVP_PKEY* key)
{
    // A raw Ed25519 public key is 32 bytes long. The size goes in as the room available and comes
    // back as the length written.
    QByteArray raw(32, '\0');
    size_t size = size_t(raw.size());
    EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &size);
    return raw;
}

// Ed25519 does its own hashing, so no digest is named, and OpenSSL signs with it only in one call
// over the whole message. The signature is 64 bytes long.
QByteArray sign(EVP_PKEY* key, const QByteArray& message)
{
    QByteArray signature(64, '\0');
    size_t size = size_t(signature.size());
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
        reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
    EVP_MD_CTX_free(context);
    return signature;
}

// The three values are filled in by one arg call, so a percent sign in the address is not taken
// for a placeholder. Version and address go in without JSON escaping and must not contain quotes
// or backslashes.
QByteArray feed(const QString& version, const QString& url, const QByteArray& signature)
{
    return QStringLiteral(R"({"version": "%1", "url": "%2", "signature": "%3"})")
        .arg(version, url, QString::fromLatin1(signature.toBase64()))
        .toUtf8();
}

const QString download = QStringLiteral("https://quenlark.test/download");

// An updater of version 1.0.0 reading its feed from a loopback server, with its own defaults.
class FeedUpdaterTest : public ::testing::Test {
protected:
    QByteArray signedFeed(const QString& version, const QString& url = download)
    {
        return feed(version, url, sign(key.get(), (version + u'\n' + url).toUtf8()));
    }

    // Without an address the updater reads /feed.json from the fixture's server. The public key
    // belongs to the fixture's key, so feeds from signedFeed verify.
    std::unique_ptr<FeedUpdater> makeUpdater(QUrl feedURL = {})
    {
        return std::make_unique<FeedUpdater>(feedURL.isEmpty() ? server.url(QStringLiteral("/feed.json")) : feedURL,
            publicKey(key.get()), QStringLiteral("1.0.0"));
    }

    testing_support::ScopedDefaults defaults;
    PrivateKey key = generateKey();
    StaticHttpServer server;
};

} // namespace

TEST_F(FeedUpdaterTest, ACheckOnRequestReportsItsOutcome)
{
    const PrivateKey otherKey = generateKey();
    // The signature is valid in itself, but made with a key whose public half the updater does not
    // have.
    const QByteArray wrongKey = feed(QStringLiteral("1.2.0"), download,
        sign(otherKey.get(), (QStringLiteral("1.2.0\n") + download).toUtf8()));
    QByteArray otherAddress = signedFeed(QStringLiteral("1.2.0"));
    // Changes the address alone: base64 has no dots, so the signature cannot contain the replaced
    // text and stays that of the old address.
    otherAddress.replace("quenlark.test", "elsewhere.test");

    enum class Outcome { found, upToDate, failed };
    // Each failing feed that is signed with the right key has a single flaw. The one with the http
    // download and the one named "latest" carry correct signatures. The oversized one starts with
    // 102400 spaces, which JSON allows, so its size is the only reason to refuse it.
    const struct {
        const char* name;
        StaticHttpServer::Response response;
        Outcome outcome;
    } cases[] = {
        {"newer", {signedFeed(QStringLiteral("1.2.0"))}, Outcome::found},
        {"same", {signedFeed(QStringLiteral("1.0.0"))}, Outcome::upToDate},
        {"older", {signedFeed(QStringLiteral("0.9.5"))}, Outcome::upToDate},
        {"signed by another key", {wrongKey}, Outcome::failed},
        {"address changed after signing", {otherAddress}, Outcome::failed},
        {"download without transport security", {signedFeed(QStringLiteral("1.2.0"), QStringLiteral("http://quenlark.test/d"))}, Outcome::failed},
        {"not a version", {signedFeed(QStringLiteral("latest"))}, Outcome::failed},
        {"malformed", {QByteArray("{\"version\": ")}, Outcome::failed},
        {"missing", {QByteArray("gone"), "text/plain", 404}, Outcome::failed},
        {"too large", {QByteArray(100 * 1024, ' ') + signedFeed(QStringLiteral("1.2.0"))}, Outcome::failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.serve(QStringLiteral("/feed.json"), c.response);
        auto updater = makeUpdater();
        QSignalSpy found(updater.get(), &FeedUpdater::updateFound);
        QSignalSpy upToDate(updater.get(), &FeedUpdater::upToDate);
        QSignalSpy failed(updater.get(), &FeedUpdater::checkFailed);

        updater->checkForUpdates();
        // The check must count as running as soon as the call returns. Otherwise the wait below
        // would end at once and the spies would be read too early.
        EXPECT_FALSE(updater->canCheckForUpdates());
        ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));

        // One check ends in exactly one of the three signals, so the other two counts must be 0.
        EXPECT_EQ(found.size(), c.outcome == Outcome::found ? 1 : 0);
        EXPECT_EQ(upToDate.size(), c.outcome == Outcome::upToDate ? 1 : 0);
        EXPECT_EQ(failed.size(), c.outcome == Outcome::failed ? 1 : 0);
        if (c.outcome == Outcome::found) {
            EXPECT_EQ(found.first().at(0).toString(), QStringLiteral("1.2.0"));
            EXPECT_EQ(found.first().at(1).toUrl(), QUrl(download));
        }
    }
}

TEST_F(FeedUpdaterTest, OneCheckAtATime)
{
    server.serve(QStringLiteral("/feed.json"), {signedFeed(QStringLiteral("1.0.0"))});
    auto updater = makeUpdater();
    QSignalSpy canCheck(updater.get(), &Updater::canCheckForUpdatesChanged);

    updater->checkForUpdates();
    // Comes while the first check is still running and must do nothing: one request reaches the
    // server, and the availability changes twice, to false and back to true.
    updater->checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));

    EXPECT_EQ(server.requestCount(QStringLiteral("/feed.json")), 1);
    ASSERT_EQ(canCheck.size(), 2);
    EXPECT_FALSE(canCheck.at(0).at(0).toBool());
    EXPECT_TRUE(canCheck.at(1).at(0).toBool());
}

TEST_F(FeedUpdaterTest, AFeedWithoutTransportSecurityIsNeverAsked)
{
    // Plain http to a host other than the loopback server. The check must still end, with one
    // failure reported and the updater ready for another.
    auto updater = makeUpdater(QUrl(QStringLiteral("http://updates.quenlark.test/feed.json")));
    QSignalSpy failed(updater.get(), &FeedUpdater::checkFailed);

    updater->checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));

    EXPECT_EQ(failed.size(), 1);
}

TEST_F(FeedUpdaterTest, AutomaticChecksRunADayAfterTheLastAndReportOnlyNewVersions)
{
    // Taken before any check runs, so a time stored by a check cannot be smaller.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString lastCheck = QStringLiteral("QuenlarkLastUpdateCheck");
    // The feed is missing on purpose: a check that runs is bound to fail, which lets the test see
    // that an automatic check reports no failure.
    server.serve(QStringLiteral("/feed.json"), {QByteArray("gone"), "text/plain", 404});
    const struct {
        const char* name;
        bool automatic;
        qint64 lastCheck;
        bool checks;
    } cases[] = {
        {"due", true, now - 2 * 24 * 3600, true},
        {"checked an hour ago", true, now - 3600, false},
        {"turned off", false, now - 2 * 24 * 3600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.defaults().setValue(lastCheck, double(c.lastCheck));
        auto updater = makeUpdater();
        updater->setAutomaticallyChecksForUpdates(c.automatic);
        QSignalSpy failed(updater.get(), &FeedUpdater::checkFailed);
        // The server counts requests across the cases, so a new one shows only against the count
        // before start.
        const int before = server.requestCount(QStringLiteral("/feed.json"));

        updater->start();
        // In the cases that must not check, this wait runs to its full limit before it gives
        // false.
        const bool checked = waitUntil([&] { return server.requestCount(QStringLiteral("/feed.json")) > before; }, 300);

        EXPECT_EQ(checked, c.checks);
        // The request is counted before its answer has been handled. Waiting for the end of the
        // check gives a failure the chance to be reported before the spy is read.
        EXPECT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));
        EXPECT_EQ(failed.size(), 0) << "an automatic check keeps its failures to itself";
        if (c.checks) {
            // A failed check counts as well: the stored time moves from two days ago to now or
            // later, although the server answered 404.
            EXPECT_GE(defaults.defaults().value(lastCheck).toDouble(), double(now));
        }
    }

    // A newer version found by an automatic check is reported.
    defaults.defaults().setValue(lastCheck, 0.0);
    // The last check now lies at the epoch, so one is due. The version "2.0" has two parts and
    // must still rank above "1.0.0".
    server.serve(QStringLiteral("/feed.json"), {signedFeed(QStringLiteral("2.0"))});
    auto updater = makeUpdater();
    updater->setAutomaticallyChecksForUpdates(true);
    QSignalSpy found(updater.get(), &FeedUpdater::updateFound);
    updater->start();
    EXPECT_TRUE(waitUntil([&] { return found.size() == 1; }));
}
