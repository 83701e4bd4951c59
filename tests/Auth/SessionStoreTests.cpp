/*
 * Follows a session from the token answer to the keyring and back, using secret stores in memory
 * in place of the system's. The lower layers come first: Keychain maps values to items and status
 * codes, then StoredSession and TokenResponse are checked as plain values. The SessionStore tests
 * build on both, covering saving, loading, clearing and the move from an older layout with one
 * item per field. Many of them write to or read from the secret store directly, to set up items
 * SessionStore would not write itself and to see what really remains.
 */
#include "Auth/SessionStore.h"
#include "Auth/StoredSession.h"
#include "Auth/TokenResponse.h"
#include "Platform/InMemorySecretStore.h"
#include "Support/JSONDecodeError.h"
#include "support/Await.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using testing_support::await;

namespace {

// Items are found by service and account together, so tests that seed a store directly must use
// the same service as the Keychain they check.
const QString storeService = QStringLiteral("app.quenlark.tests");

// A store whose chosen accounts fail, to show what survives a failed delete.
class FailingSecretStore final : public SecretStore {
public:
    // Public so that a test can seed and inspect items without passing through the failing
    // removal.
    InMemorySecretStore items;
    // Account names whose removal is refused; the service is not looked at.
    QStringList failingRemovals;

    // Hands on the inner task as it is, so only remove() needs to be a coroutine.
    QCoro::Task<Lookup> find(QString s, QString a) override { return items.find(s, a); }
    QCoro::Task<int> update(QString s, QString a, QByteArray d) override { return items.update(s, a, d); }
    QCoro::Task<int> add(QString s, QString a, QByteArray d) override { return items.add(s, a, d); }
    QCoro::Task<int> remove(QString s, QString a) override
    {
        // Returns before the inner store is touched, so the item stays in place, as it would when
        // a keyring refuses.
        if (failingRemovals.contains(a))
            co_return SecretStore::interactionDenied;
        co_return co_await items.remove(s, a);
    }
};

// Takes milliseconds since the Unix epoch, whereas the lifetimes and stored expiries in these
// tests are in seconds.
QDateTime utc(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

} // namespace

TEST(Keychain, ServiceNameKeepsLocalBuildsApart)
{
    using Channel = AppConfig::BuildChannel;
    // Production and preview share one name and so see the same items; a local build gets a
    // suffix. Without an identifier the local suffix is used even for the production channel.
    EXPECT_EQ(Keychain::serviceName(QStringLiteral("a.b"), Channel::production), QStringLiteral("a.b"));
    EXPECT_EQ(Keychain::serviceName(QStringLiteral("a.b"), Channel::preview), QStringLiteral("a.b"));
    EXPECT_EQ(Keychain::serviceName(QStringLiteral("a.b"), Channel::local), QStringLiteral("a.b.local"));
    EXPECT_TRUE(Keychain::serviceName(std::nullopt, Channel::production).endsWith(QStringLiteral(".local")));
}

TEST(Keychain, SetCreatesUpdatesAndDeletes)
{
    InMemorySecretStore store;
    const Keychain keychain(storeService, &store);
    // A missing item is an empty result, not a failure.
    EXPECT_FALSE(await(keychain.get(QStringLiteral("x"))).has_value());
    // The first call has to create the item and the second to replace it; the caller uses the same
    // call and gets 0 for both.
    EXPECT_EQ(await(keychain.set(QStringLiteral("one"), QStringLiteral("x"))), 0);
    EXPECT_EQ(await(keychain.set(QStringLiteral("two"), QStringLiteral("x"))), 0);
    EXPECT_EQ(await(keychain.get(QStringLiteral("x"))), QStringLiteral("two"));
    // Setting nothing deletes the item. Repeating it reports itemNotFound, so a caller that does
    // not mind an absent item has to accept that status.
    EXPECT_EQ(await(keychain.set(std::nullopt, QStringLiteral("x"))), 0);
    EXPECT_EQ(await(keychain.set(std::nullopt, QStringLiteral("x"))), SecretStore::itemNotFound);

    // Added behind the Keychain's back, since its set() takes text and could not produce these
    // bytes. 0xff never occurs in UTF-8.
    await(store.add(storeService, QStringLiteral("bad"), QByteArray("\xff\xfe", 2)));
    try {
        await(keychain.get(QStringLiteral("bad")));
        // Without this line a get() that returned normally would let the test pass.
        FAIL() << "invalid UTF-8 must fail";
    } catch (const Keychain::Failure& failure) {
        EXPECT_EQ(failure.status(), SecretStore::decodeFailure);
    }
}

TEST(StoredSession, EncodesAndDecodesItsOwnForm)
{
    // The stored expiry counts seconds from 978307200000 ms after the Unix epoch, not from the
    // epoch itself. The 1500 ms added here are therefore written as 1.5.
    const StoredSession full {QStringLiteral("a"), QStringLiteral("r"), QStringLiteral("i"), utc(978307200000 + 1500)};
    const QByteArray json = full.encode();
    EXPECT_TRUE(json.contains("\"expiresAt\":1.5")) << json.constData();
    EXPECT_EQ(StoredSession::decode(json), full);

    const StoredSession bare {QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt};
    // Absent fields are left out rather than written as null.
    EXPECT_EQ(bare.encode(), QByteArray("{\"accessToken\":\"a\"}"));

    // The access token must be present and be a string, and an expiry that is present must be a
    // number; "1" in quotes is not converted.
    for (const char* bad : {"{}", "{\"accessToken\":null}", "{\"accessToken\":1}", "{\"accessToken\":\"a\",\"expiresAt\":\"1\"}"})
        EXPECT_THROW(StoredSession::decode(bad), JSONDecodeError) << bad;
}

TEST(StoredSession, RefreshingMergesTheAnswer)
{
    const QDateTime now = utc(1'700'000'000'000);
    const StoredSession old {QStringLiteral("old"), QStringLiteral("refresh"), QStringLiteral("id"), utc(1'600'000'000'000)};

    // An answer may carry only a new access token. The earlier refresh and ID tokens must then
    // survive, or the session could not be refreshed again.
    const StoredSession kept = old.refreshing(TokenResponse {QStringLiteral("new"), std::nullopt, std::nullopt, std::nullopt}, now);
    EXPECT_EQ(kept.accessToken, QStringLiteral("new"));
    EXPECT_EQ(kept.refreshToken, QStringLiteral("refresh"));
    EXPECT_EQ(kept.idToken, QStringLiteral("id"));
    // Without a lifetime the expiry is unknown rather than the old, past one.
    EXPECT_FALSE(kept.expiresAt.has_value());

    const StoredSession replaced = old.refreshing(
        TokenResponse {QStringLiteral("new"), QStringLiteral("r2"), QStringLiteral("i2"), 30.5}, now);
    EXPECT_EQ(replaced.refreshToken, QStringLiteral("r2"));
    EXPECT_EQ(replaced.idToken, QStringLiteral("i2"));
    // The lifetime counts from the time passed in, not from the old expiry, and keeps its
    // fraction: 30.5 s become 30500 ms.
    EXPECT_EQ(replaced.expiresAt, now.addMSecs(30500));
}

TEST(StoredSession, AnAbsurdLifetimeStopsAtTheLastFourDigitYear)
{
    const QDateTime now = utc(1'700'000'000'000);
    const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC);
    const StoredSession old {QStringLiteral("old"), std::nullopt, std::nullopt, std::nullopt};
    // Each value goes too far in its own way. 1e300 s fits no integer; 9.3e15 s are 9.3e18 ms,
    // just above the 64-bit limit of about 9.22e18; 1e12 s fit as milliseconds but end tens of
    // thousands of years ahead. A check for overflow alone would miss the last.
    for (const double lifetime : {1e300, 9.3e15, 1e12}) {
        const StoredSession refreshed
            = old.refreshing(TokenResponse {QStringLiteral("new"), std::nullopt, std::nullopt, lifetime}, now);
        EXPECT_EQ(refreshed.expiresAt, latest) << lifetime;
    }
}

TEST(TokenResponse, DecodesOptionalFieldsStrictly)
{
    // The unknown "token_type" is ignored, and each absent optional field stays empty.
    const TokenResponse bare = TokenResponse::decode(R"({"access_token":"a","token_type":"Bearer"})");
    EXPECT_EQ(bare.accessToken, QStringLiteral("a"));
    EXPECT_FALSE(bare.refreshToken || bare.idToken || bare.expiresIn);
    EXPECT_EQ(TokenResponse::decode(R"({"access_token":"a","expires_in":3600})").expiresIn, 3600.0);
    EXPECT_EQ(TokenResponse::decode(R"({"access_token":"a","expires_in":1.5})").expiresIn, 1.5);
    // Optional does not mean lenient: a lifetime in quotes fails the whole answer instead of being
    // dropped. A missing access token fails it as well.
    EXPECT_THROW(TokenResponse::decode(R"({"access_token":"a","expires_in":"3600"})"), JSONDecodeError);
    EXPECT_THROW(TokenResponse::decode(R"({"refresh_token":"r"})"), JSONDecodeError);
}

// The secret store is declared before the SessionStore that points to it, so it is built first and
// destroyed last. GoogleTest makes a new fixture for each test, so no items carry over.
class SessionStoreTest : public ::testing::Test {
protected:
    InMemorySecretStore secrets;
    SessionStore store {Keychain(storeService, &secrets)};

    // Writes a raw item past the SessionStore, which is how the tests lay down the older
    // one-item-per-field form.
    void putLegacy(const QString& account, const QString& value) { await(secrets.add(storeService, account, value.toUtf8())); }
};

TEST_F(SessionStoreTest, EmptyStoreLoadsNothingAndWritesNothing)
{
    EXPECT_FALSE(await(store.load()).has_value());
    EXPECT_EQ(secrets.count(storeService), 0);
    // Clearing accepts that there is nothing to delete, although the Keychain reports itemNotFound
    // for it.
    EXPECT_NO_THROW(await(store.clear()));
}

TEST_F(SessionStoreTest, SaveLoadAndClear)
{
    const StoredSession session {QStringLiteral("a"), QStringLiteral("r"), std::nullopt, std::nullopt};
    await(store.save(session));
    // The second save meets an existing item and must replace it; the count below would show a
    // duplicate.
    await(store.save(session));
    EXPECT_EQ(await(store.load()), session);
    EXPECT_EQ(secrets.count(storeService), 1);
    await(store.clear());
    EXPECT_FALSE(await(store.load()).has_value());
}

TEST_F(SessionStoreTest, MigratesTheOlderLayoutOnce)
{
    putLegacy(QStringLiteral("accessToken"), QStringLiteral("legacy"));
    // The older layout holds the expiry as text in seconds since the Unix epoch, so 100.5 becomes
    // 100500 ms. The JSON form counts from a different start.
    putLegacy(QStringLiteral("expiresAt"), QStringLiteral("100.5"));
    const auto session = await(store.load());
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->accessToken, QStringLiteral("legacy"));
    EXPECT_FALSE(session->refreshToken || session->idToken);
    EXPECT_EQ(session->expiresAt, utc(100500));
    // Loading has a side effect: the two old items are gone and one "session" item has taken their
    // place.
    EXPECT_EQ(secrets.count(storeService), 1);
    EXPECT_EQ(await(secrets.find(storeService, QStringLiteral("session"))).status, SecretStore::success);
}

TEST_F(SessionStoreTest, FarLegacyExpiriesStopAtTheFourDigitYears)
{
    // Both ends are bounded. -9.3e15 s would be -9.3e18 ms, below the 64-bit range, and stops at
    // the start of year 1.
    const std::pair<QString, QDateTime> cases[] = {
        {QStringLiteral("1e300"), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC)},
        {QStringLiteral("-9300000000000000"), QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)},
    };
    for (const auto& [text, expected] : cases) {
        // Every row needs its own store, because the first load would migrate the items and leave
        // a "session" item for the next row to meet.
        InMemorySecretStore fresh;
        await(fresh.add(storeService, QStringLiteral("accessToken"), "t"));
        await(fresh.add(storeService, QStringLiteral("expiresAt"), text.toUtf8()));
        const auto session = await(SessionStore(Keychain(storeService, &fresh)).load());
        ASSERT_TRUE(session.has_value());
        EXPECT_EQ(session->expiresAt, expected) << text.toStdString();
    }
}

TEST_F(SessionStoreTest, UnreadableLegacyExpiryMeansNoExpiry)
{
    // A leading space, a word and an empty text are all refused as numbers. Only the expiry is
    // lost; the access token still gives a session.
    for (const QString& text : {QStringLiteral(" 100"), QStringLiteral("soon"), QString()}) {
        InMemorySecretStore fresh;
        await(fresh.add(storeService, QStringLiteral("accessToken"), "t"));
        await(fresh.add(storeService, QStringLiteral("expiresAt"), text.toUtf8()));
        const auto session = await(SessionStore(Keychain(storeService, &fresh)).load());
        ASSERT_TRUE(session.has_value());
        EXPECT_FALSE(session->expiresAt.has_value()) << text.toStdString();
    }
}

TEST_F(SessionStoreTest, UndecodableSessionThrowsAndStays)
{
    // Despite the helper's name this writes the current "session" item, with JSON that lacks the
    // required access token.
    putLegacy(QStringLiteral("session"), QStringLiteral("{\"refreshToken\":\"r\"}"));
    EXPECT_THROW(await(store.load()), JSONDecodeError);
    // The load reports the error and leaves the item alone, so a failed decode does not destroy
    // what was stored.
    EXPECT_EQ(await(secrets.find(storeService, QStringLiteral("session"))).status, SecretStore::success);
}

TEST(SessionStoreClear, AFailingOlderItemNeverLeavesTheSessionBehind)
{
    FailingSecretStore secrets;
    SessionStore store {Keychain(storeService, &secrets)};
    await(store.save(StoredSession {QStringLiteral("a"), std::nullopt, std::nullopt, std::nullopt}));
    // Items of the older layout next to a current session, so that clearing has several removals
    // to make and one of them can fail.
    await(secrets.items.add(storeService, QStringLiteral("refreshToken"), "r"));
    await(secrets.items.add(storeService, QStringLiteral("idToken"), "i"));
    secrets.failingRemovals = {QStringLiteral("refreshToken")};
    try {
        // One refused removal must neither stop the others nor go unreported: the rest are deleted
        // and the failure is still thrown.
        await(store.clear());
        FAIL() << "the failure must be reported";
    } catch (const Keychain::Failure& failure) {
        EXPECT_EQ(failure.status(), SecretStore::interactionDenied);
    }
    // Had the session item stayed, the next load would bring back a session that was meant to be
    // gone.
    EXPECT_EQ(await(secrets.items.find(storeService, QStringLiteral("session"))).status, SecretStore::itemNotFound);
    EXPECT_EQ(await(secrets.items.find(storeService, QStringLiteral("idToken"))).status, SecretStore::itemNotFound);
}
