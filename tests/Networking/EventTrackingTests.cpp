#include "support/Await.h"
#include "support/FakeAPIClient.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

void settle()
{
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
}

TEST(EventTracking, SendsOnePostPerEventWithOnlyTheMembersGiven)
{
    testing_support::FakeAPIClient api;
    api.client.track(QStringLiteral("impression"), 7, std::nullopt, std::nullopt, std::nullopt);
    api.client.track(QStringLiteral("reader_load"), 8, 3, 1235,
        std::map<QString, QString> { { "source", "reader" }, { "client", "mac" }, { "navigation", "app" } });
    settle();
    ASSERT_EQ(api.transport->sent.size(), 2u);
    for (const auto& sent : api.transport->sent) {
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path(), "/api/v1/events");
        EXPECT_EQ(sent.header("Content-Type"), "application/json");
    }
    const QJsonObject plain = QJsonDocument::fromJson(api.transport->sent[0].body).object();
    EXPECT_EQ(plain, (QJsonObject { { "item_id", 7 }, { "event_type", "impression" } }));
    const QJsonObject full = QJsonDocument::fromJson(api.transport->sent[1].body).object();
    EXPECT_EQ(full,
        (QJsonObject { { "item_id", 8 }, { "channel_id", 3 }, { "event_type", "reader_load" }, { "value", 1235 },
            { "metadata", QJsonObject { { "source", "reader" }, { "client", "mac" }, { "navigation", "app" } } } }));
}

TEST(EventTracking, AnEventWhoseValueJSONCannotHoldIsDropped)
{
    testing_support::FakeAPIClient api;
    for (double value : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        api.client.track(QStringLiteral("reader_load"), 8, std::nullopt, value, std::nullopt);
    api.client.track(QStringLiteral("reader_load"), 9, std::nullopt, 12.0, std::nullopt);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !api.transport->sent.empty(); }));
    settle();
    ASSERT_EQ(api.transport->sent.size(), 1u);
    EXPECT_EQ(QJsonDocument::fromJson(api.transport->sent[0].body).object(),
        (QJsonObject { { "item_id", 9 }, { "event_type", "reader_load" }, { "value", 12 } }));
}

TEST(EventTracking, FailuresStayQuiet)
{
    testing_support::FakeAPIClient api;
    api.transport->answer(500, "oops");
    api.transport->answer(200, "<html>not an envelope</html>");
    api.client.track(QStringLiteral("impression"), 1, std::nullopt, std::nullopt, std::nullopt);
    api.client.track(QStringLiteral("impression"), 2, std::nullopt, std::nullopt, std::nullopt);
    settle();
    EXPECT_EQ(api.transport->sent.size(), 2u);

    // Signed out: nothing leaves the client.
    api.transport->sent.clear();
    api.credentials->token = std::nullopt;
    api.client.track(QStringLiteral("impression"), 3, std::nullopt, std::nullopt, std::nullopt);
    settle();
    EXPECT_TRUE(api.transport->sent.empty());
}

} // namespace
