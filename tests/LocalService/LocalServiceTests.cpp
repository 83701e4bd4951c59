/*
 * Takes one LocalService through a start refused for want of demo data, a good start, a stop and a
 * restart, with baseUrl() empty after the failed start and after the stop.
 */
#include "LocalService.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LocalService, StartFailsCleanlyWithoutDemoDataAndSucceedsOnceItIsThere)
{
    QTemporaryDir empty;
    LocalService service;
    service.setDemoDataFolder(empty.path());
    EXPECT_FALSE(service.start());
    EXPECT_TRUE(service.baseUrl().isEmpty());

    // The same object is reused, so a failed start must not block a later one.
    service.setDemoDataFolder(QStringLiteral(QUENLARK_DEMO_DATA_DIR));
    ASSERT_TRUE(service.start());
    EXPECT_FALSE(service.start()) << "a running service does not start twice";
    EXPECT_EQ(service.baseUrl().host(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(service.baseUrl().port(), 0);
    EXPECT_EQ(service.issuerUrl(), service.baseUrl().toString());

    service.stop();
    EXPECT_TRUE(service.baseUrl().isEmpty());
    EXPECT_TRUE(service.start()) << "a stopped service starts again";
}
