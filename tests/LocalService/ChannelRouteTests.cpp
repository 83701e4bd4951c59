/*
 * Covers the channel routes: listing, own channels, subscriptions, order, search and the access
 * token. Changes are checked mostly by fetching the channel list again, so that the stored state
 * counts and not just the answer to the change. That list puts own channels before subscriptions,
 * starting as 101, 102, 103 and then 201, and the tests pick entries by position on the strength
 * of it.
 */
#include "ApiFixture.h"

#include "Networking/Channel.h"
#include "Networking/ChannelSearchResult.h"

#include <algorithm>

namespace {
// Builds the body shared by creating and updating, with all three keys present each time; a
// missing description travels as an empty string. Since it takes typed arguments, the refusal of a
// wrongly typed name writes its body by hand.
QJsonObject channelBody(const QString& name, const QString& description, bool isPublic)
{
    return QJsonObject {
        { QStringLiteral("name"), name },
        { QStringLiteral("description"), description },
        { QStringLiteral("is_public"), isPublic },
    };
}
} // namespace

using ChannelApi = ApiFixture;

TEST_F(ChannelApi, ListsOwnChannelsThenSubscriptionsAsTheClientDecodesThem)
{
    const auto channels = data<std::vector<Channel>>(apiGet(QStringLiteral("/channels")));
    // Stops the test on a mismatch, because the checks below index up to the fourth entry.
    ASSERT_EQ(idsOf(channels), (std::vector<qint64> { 101, 102, 103, 201 }));
    EXPECT_TRUE(channels[0].isOwner);
    EXPECT_FALSE(channels[0].isSubscribed);
    EXPECT_EQ(channels[0].ownerUsername, QStringLiteral("demo"));
    EXPECT_TRUE(channels[0].createdAt.has_value());
    EXPECT_FALSE(channels[3].isOwner);
    EXPECT_TRUE(channels[3].isSubscribed);
    EXPECT_EQ(channels[3].slug, QStringLiteral("slow-science"));
}

TEST_F(ChannelApi, CreateUpdateAndDeleteOwnChannels)
{
    // The spaces around the name are there to be trimmed. A name of spaces alone is refused in the
    // test of refusals below.
    const auto created = call("POST", QStringLiteral("/channels"), channelBody(QStringLiteral("  Field Trips "), QString(), true));
    ASSERT_EQ(created.status, 201) << created.body.constData();
    const Channel channel = data<Channel>(created);
    EXPECT_EQ(channel.name, QStringLiteral("Field Trips"));
    EXPECT_FALSE(channel.description.has_value()) << "an empty description is no description";
    EXPECT_TRUE(channel.isOwner);
    EXPECT_EQ(idsOf(data<std::vector<Channel>>(apiGet(QStringLiteral("/channels")))).back(), 201)
        << "a new channel goes after the other own channels, before the subscriptions";

    // The service picks the id, so the path comes from its answer.
    const QString path = QStringLiteral("/channels/%1").arg(channel.id);
    EXPECT_EQ(call("PUT", path, channelBody(QStringLiteral("Day Trips"), QStringLiteral("Near home"), false)).status, 200);
    const auto channels = data<std::vector<Channel>>(apiGet(QStringLiteral("/channels")));
    // Looked up by id, since the update has just changed the name.
    const auto updated = std::find_if(channels.begin(), channels.end(), [&](const Channel& c) { return c.id == channel.id; });
    ASSERT_NE(updated, channels.end());
    EXPECT_EQ(updated->name, QStringLiteral("Day Trips"));
    EXPECT_EQ(updated->description, QStringLiteral("Near home"));
    EXPECT_FALSE(updated->isPublic);

    EXPECT_EQ(call("DELETE", path).status, 200);
    // The seeded channels and their order are as they were before the creation. The repeated
    // deletion then finds nothing, so it is an error and not a silent success.
    EXPECT_EQ(idsOf(data<std::vector<Channel>>(apiGet(QStringLiteral("/channels")))), (std::vector<qint64> { 101, 102, 103, 201 }));
    expectError(call("DELETE", path), 404, QStringLiteral("not_found"));
}

TEST_F(ChannelApi, RefusesChangesThatAreNotThePersonsToMake)
{
    // Rows run in turn against one service. Another person's channel answers 404 even though the
    // user subscribes to it and can see it. The last row shows that reorder goes by which keys are
    // present: two empty lists are still two groups, and so refused.
    expectRefusals({
        { "blank name", "POST", QStringLiteral("/channels"), channelBody(QStringLiteral("  "), QString(), true), 422, QStringLiteral("name_required") },
        { "name of the wrong type", "POST", QStringLiteral("/channels"), { { QStringLiteral("name"), 5 }, { QStringLiteral("description"), QString() }, { QStringLiteral("is_public"), true } }, 400, QStringLiteral("bad_request") },
        { "someone else's channel", "PUT", QStringLiteral("/channels/201"), channelBody(QStringLiteral("Mine now"), QString(), true), 404, QStringLiteral("not_found") },
        { "id that is no number", "PUT", QStringLiteral("/channels/abc"), channelBody(QStringLiteral("X"), QString(), true), 404, QStringLiteral("not_found") },
        { "a channel the person does not have", "DELETE", QStringLiteral("/channels/202"), {}, 404, QStringLiteral("not_found") },
        { "subscribing to an own channel", "POST", QStringLiteral("/channels/101/subscribe"), {}, 422, QStringLiteral("own_channel") },
        { "subscribing to a private channel", "POST", QStringLiteral("/channels/204/subscribe"), {}, 404, QStringLiteral("not_found") },
        { "reorder naming both groups", "PUT", QStringLiteral("/channels/reorder"), { { QStringLiteral("owned_channel_ids"), QJsonArray {} }, { QStringLiteral("subscribed_channel_ids"), QJsonArray {} } }, 400, QStringLiteral("bad_request") },
    });
    // Catches two kinds of leftover at once. A renamed 201 would show another name, and a channel
    // created by one of the refused POST rows would be placed before the subscriptions and push
    // 201 out of the fourth position.
    EXPECT_EQ(data<std::vector<Channel>>(apiGet(QStringLiteral("/channels")))[3].name, QStringLiteral("Slow Science"));
}

TEST_F(ChannelApi, ReorderSubscribeAndUnsubscribe)
{
    // Names 103 and 101, so they lead; 999 matches nothing and is dropped; 102 was not named and
    // follows.
    ASSERT_EQ(call("PUT", QStringLiteral("/channels/reorder"), { { QStringLiteral("owned_channel_ids"), QJsonArray { 103, 101, 999 } } }).status, 200);
    EXPECT_EQ(idsOf(data<std::vector<Channel>>(apiGet(QStringLiteral("/channels")))), (std::vector<qint64> { 103, 101, 102, 201 }))
        << "named ids first, unknown ones ignored, the rest keep their place";

    ASSERT_EQ(call("POST", QStringLiteral("/channels/202/subscribe")).status, 200);
    ASSERT_EQ(call("POST", QStringLiteral("/channels/202/subscribe")).status, 200) << "subscribing twice changes nothing";
    // Only the subscriptions are named here, so the own channels must keep the order given to them
    // above.
    ASSERT_EQ(call("PUT", QStringLiteral("/channels/reorder"), { { QStringLiteral("subscribed_channel_ids"), QJsonArray { 202, 201 } } }).status, 200);
    auto channels = data<std::vector<Channel>>(apiGet(QStringLiteral("/channels")));
    EXPECT_EQ(idsOf(channels), (std::vector<qint64> { 103, 101, 102, 202, 201 }));
    // Read after both subscribe calls, so a repeat counted as another subscriber would show up
    // here.
    EXPECT_EQ(channels[3].subscriberCount, 98);

    ASSERT_EQ(call("DELETE", QStringLiteral("/channels/201")).status, 200) << "deleting a subscription ends it";
    channels = data<std::vector<Channel>>(apiGet(QStringLiteral("/channels")));
    EXPECT_EQ(idsOf(channels), (std::vector<qint64> { 103, 101, 102, 202 }));
    // Search also covers channels the user does not subscribe to, which is how the test can tell
    // an ended subscription from a deleted channel.
    const auto found = data<std::vector<ChannelSearchResult>>(apiGet(QStringLiteral("/channels/search?q=slow")));
    ASSERT_EQ(found.size(), 1u) << "the channel itself stays";
    EXPECT_FALSE(found[0].channel.isSubscribed);
}

TEST_F(ChannelApi, SearchFindsPublicChannelsWithTheirFeedIcons)
{
    // Written in capitals to show that matching ignores case.
    const auto results = data<std::vector<ChannelSearchResult>>(apiGet(QStringLiteral("/channels/search?q=SCIENCE")));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].channel.name, QStringLiteral("Slow Science"));
    EXPECT_EQ(results[0].feedCount, 2);
    ASSERT_EQ(results[0].feedFavicons.size(), 2u);
    // Icon addresses are absolute and start with the address of the running service, so the
    // expected prefix is built from it at run time.
    EXPECT_TRUE(results[0].feedFavicons[0].startsWith(service.baseUrl().toString() + QStringLiteral("/demo-assets/favicons/")));

    const auto all = data<std::vector<ChannelSearchResult>>(apiGet(QStringLiteral("/channels/search?q=")));
    EXPECT_EQ(all.size(), 4u) << "an empty query lists every public channel";
    // Most subscribers first; channels with equal counts may stand in either order.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a.channel.subscriberCount > b.channel.subscriberCount;
    }));
    EXPECT_TRUE(data<std::vector<ChannelSearchResult>>(apiGet(QStringLiteral("/channels/search?q=harbour"))).empty())
        << "private channels are never found";
}

TEST_F(ChannelApi, RequireTheAccessToken)
{
    // Takes the place of the token from SetUp; each call below reads the field afresh and sends
    // this one.
    accessToken = QStringLiteral("not-a-token");
    // The POST and PUT requests carry no body, so an answer of 401 instead of a complaint about
    // the body shows that the token is checked first.
    for (const auto& [method, path] : std::vector<std::pair<QByteArray, QString>> {
             { "GET", QStringLiteral("/channels") }, { "POST", QStringLiteral("/channels") },
             { "PUT", QStringLiteral("/channels/101") }, { "GET", QStringLiteral("/feed-items") },
             { "GET", QStringLiteral("/connected-accounts") }, { "GET", QStringLiteral("/opml/export") } }) {
        SCOPED_TRACE(path.toStdString());
        expectError(call(method, path), 401, QStringLiteral("unauthorized"));
    }
}
