#include "Platform/SecretServiceStore.h"

#include "support/Await.h"

#include <QElapsedTimer>
#include <QUuid>
#include <gtest/gtest.h>

using testing_support::await;

namespace {

// Needs a running Secret Service with an unlocked default collection; tools/secret-service-test.sh
// provides one on a private session bus and sets the variable.
bool secretServiceTestEnabled()
{
    return qEnvironmentVariable("QUENLARK_SECRET_SERVICE_TEST") == QLatin1String("1");
}

TEST(SecretServiceStore, KeepsItemsInTheDesktopKeyringAcrossStoreObjects)
{
    if (!secretServiceTestEnabled())
        GTEST_SKIP() << "set QUENLARK_SECRET_SERVICE_TEST=1 with a Secret Service running";

    const QString service = QStringLiteral("app.quenlark.tests.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString account = QStringLiteral("session");
    // Bytes that are not text must come back unchanged.
    const QByteArray first("{\"accessToken\":\"a\"}\0\xff\x01", 22);
    const QByteArray second("{\"accessToken\":\"b\",\"refreshToken\":\"r\"}");
    {
        SecretServiceStore store;
        EXPECT_EQ(await(store.find(service, account)).status, SecretStore::itemNotFound);
        EXPECT_EQ(await(store.update(service, account, first)), SecretStore::itemNotFound);
        ASSERT_EQ(await(store.add(service, account, first)), SecretStore::success);
        EXPECT_EQ(await(store.add(service, account, second)), SecretStore::duplicateItem);
    }

    SecretServiceStore reopened;
    const SecretStore::Lookup found = await(reopened.find(service, account));
    ASSERT_EQ(found.status, SecretStore::success);
    EXPECT_EQ(found.data, first);
    // Items of another account of the same service are apart.
    EXPECT_EQ(await(reopened.find(service, QStringLiteral("accessToken"))).status, SecretStore::itemNotFound);

    ASSERT_EQ(await(reopened.update(service, account, second)), SecretStore::success);
    EXPECT_EQ(await(SecretServiceStore().find(service, account)).data, second);

    ASSERT_EQ(await(reopened.remove(service, account)), SecretStore::success);
    EXPECT_EQ(await(SecretServiceStore().find(service, account)).status, SecretStore::itemNotFound);
    EXPECT_EQ(await(reopened.remove(service, account)), SecretStore::itemNotFound);
}

} // namespace

// Without a Secret Service on the session bus (or without a bus), every call fails at once:
// the start-up's restore does not wait out the lookup's time-out, and a save does not hang.
// tools/secret-service-test.sh runs it on a private session bus that has no keyring.
TEST(SecretServiceStoreWithoutService, EveryCallFailsAtOnce)
{
    if (qEnvironmentVariable("QUENLARK_NO_SECRET_SERVICE_TEST") != QLatin1String("1"))
        GTEST_SKIP() << "set QUENLARK_NO_SECRET_SERVICE_TEST=1 on a session bus without a Secret Service";

    const QString service = QStringLiteral("app.quenlark.tests.absent");
    const QString account = QStringLiteral("session");
    SecretServiceStore store;
    QElapsedTimer clock;
    clock.start();
    const SecretStore::Lookup found = await(store.find(service, account), 10000);
    EXPECT_NE(found.status, SecretStore::success);
    EXPECT_NE(await(store.add(service, account, "x"), 10000), SecretStore::success);
    EXPECT_NE(await(store.update(service, account, "x"), 10000), SecretStore::success);
    EXPECT_NE(await(store.remove(service, account), 10000), SecretStore::success);
    EXPECT_LT(clock.elapsed(), 5000);
}
