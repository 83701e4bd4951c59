#include "Platform/SecretServiceStore.h"

#include "support/Await.h"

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
