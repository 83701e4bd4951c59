#include "ServiceFixture.h"
#include "support/Await.h"

#include <QElapsedTimer>
#include <QJsonDocument>

namespace {
const QString user = QStringLiteral("/api/v1/user");
const QString discovery = QStringLiteral("/.well-known/oauth-authorization-server");

bool isJson(const QByteArray& body)
{
    QJsonParseError error;
    QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError;
}
} // namespace

using FaultInjection = ServiceFixture;

TEST_F(FaultInjection, StatusFaultAnswersWithTheServiceErrorBodyOnMatchingRequestsOnly)
{
    service.setFault(QStringLiteral("GET"), user, Fault { .status = 500 });
    service.setFault(QStringLiteral("POST"), discovery, Fault { .status = 503 });

    const auto failed = get(user);
    EXPECT_EQ(failed.status, 500);
    EXPECT_EQ(failed.json().value(QStringLiteral("status")).toString(), QStringLiteral("error"));
    EXPECT_FALSE(failed.json().value(QStringLiteral("message")).toString().isEmpty());
    EXPECT_EQ(get(discovery).status, 200) << "a fault for another method applies";

    service.clearFaults();
    EXPECT_EQ(get(user).status, 401);
}

TEST_F(FaultInjection, WildcardPatternsAndLaterFaultsWin)
{
    service.setFault(QString(), QStringLiteral("/api/v1/**"), Fault { .status = 503 });
    EXPECT_EQ(get(user).status, 503);
    EXPECT_EQ(get(discovery).status, 200);

    service.setFault(QStringLiteral("GET"), user, Fault { .status = 429 });
    EXPECT_EQ(get(user).status, 429);
}

TEST_F(FaultInjection, CountedFaultPlaysThatManyTimesThenStops)
{
    struct Case {
        Fault fault;
        std::vector<int> statuses;
    };
    const Case cases[] {
        { Fault { .status = 401, .count = 1 }, { 401, 200, 200 } },
        { Fault { .status = 503, .count = 2 }, { 503, 503, 200 } },
        { Fault { .malformedBody = true, .count = 1 }, { 200, 200 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault.status);
        service.setFault(QStringLiteral("GET"), discovery, c.fault);
        std::vector<int> statuses;
        bool firstIsJson = true;
        for (size_t i = 0; i < c.statuses.size(); ++i) {
            const auto response = get(discovery);
            statuses.push_back(response.status);
            if (i == 0)
                firstIsJson = isJson(response.body);
            else
                EXPECT_TRUE(isJson(response.body)) << "the fault is spent";
        }
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(firstIsJson, !c.fault.malformedBody);
    }

    service.setFault(QStringLiteral("GET"), discovery, Fault { .status = 500, .count = 1 });
    service.setFault(QStringLiteral("GET"), discovery, Fault { .status = 502, .count = 1 });
    EXPECT_EQ(get(discovery).status, 502) << "setting the same route again replaces the fault";
    EXPECT_EQ(get(discovery).status, 200);
}

TEST_F(FaultInjection, MalformedBodyKeepsTheStatusButNotTheJson)
{
    struct Case {
        Fault fault;
        int status;
    };
    const Case cases[] {
        { Fault { .malformedBody = true }, 200 },
        { Fault { .status = 502, .malformedBody = true }, 502 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        service.setFault(QStringLiteral("GET"), QStringLiteral("/**") + discovery, c.fault);
        const auto response = get(discovery);
        EXPECT_EQ(response.status, c.status);
        EXPECT_FALSE(response.body.isEmpty());
        EXPECT_FALSE(isJson(response.body));
    }
}

TEST_F(FaultInjection, DelayedAnswerHoldsUpNeitherTheCallerNorOtherRequests)
{
    service.setFault(QStringLiteral("GET"), user, Fault { .delayMs = 400 });
    LoopbackHttp slowClient;
    QElapsedTimer clock;
    clock.start();
    bool slowDone = false;
    qint64 slowElapsed = 0;
    auto slow = [](LoopbackHttp& client, QUrl target, bool& done, qint64& elapsed, QElapsedTimer& clock) -> QCoro::Task<void> {
        const auto response = co_await client.get(target);
        elapsed = clock.elapsed();
        done = response.status == 401;
    }(slowClient, url(user), slowDone, slowElapsed, clock);

    EXPECT_EQ(get(discovery).status, 200);
    EXPECT_FALSE(slowDone) << "the other request waited for the delayed one";
    ASSERT_TRUE(testing_support::waitUntil([&] { return slowDone; }));
    EXPECT_GE(slowElapsed, 400);
}

TEST_F(FaultInjection, CutConnectionEndsTheRequestWithoutAnswer)
{
    service.setFault(QStringLiteral("GET"), user, Fault { .cutConnection = true });
    const auto response = get(user);
    EXPECT_EQ(response.status, 0);
    EXPECT_NE(response.error, QNetworkReply::NoError);
    EXPECT_TRUE(service.lastRequest(QStringLiteral("GET"), user)) << "the request still counts as received";
}

TEST_F(FaultInjection, StoppingWithAnAnswerStillDelayedEndsCleanly)
{
    service.setFault(QStringLiteral("GET"), user, Fault { .delayMs = 10000 });
    bool done = false;
    LoopbackHttp::Response response;
    auto pending = [](LoopbackHttp& client, QUrl target, bool& done, LoopbackHttp::Response& out) -> QCoro::Task<void> {
        out = co_await client.get(target);
        done = true;
    }(http, url(user), done, response);
    ASSERT_TRUE(testing_support::waitUntil([&] { return service.lastRequest(QStringLiteral("GET"), user).has_value(); }));

    QElapsedTimer clock;
    clock.start();
    service.stop();
    EXPECT_LT(clock.elapsed(), 2000);
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    EXPECT_EQ(response.status, 0);
    EXPECT_TRUE(service.baseUrl().isEmpty());
}
