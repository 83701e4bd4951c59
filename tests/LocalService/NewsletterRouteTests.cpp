/*
 * Checks the newsletter routes over HTTP: the receiving address with its channel, and a sender's
 * details, blocking and unsubscribing. Replies are decoded into the Networking types, so the tests
 * also cover how those types read the service's JSON. The sender test is one sequence of calls on
 * feeds 18 and 19, in which reads check the state left by earlier posts.
 */
#include "ApiFixture.h"

#include "Networking/NewsletterAddress.h"
#include "Networking/NewsletterSender.h"

using NewsletterApi = ApiFixture;

TEST_F(NewsletterApi, AddressNamesTheChannelThatReceivesIssues)
{
    const auto address = data<NewsletterAddress>(apiGet(QStringLiteral("/newsletters/address")));
    EXPECT_EQ(address.address, QStringLiteral("demo.quill-7k2@letters.quenlark.test"));
    EXPECT_EQ(address.channelID, 103);
    EXPECT_EQ(address.channelSlug, QStringLiteral("newsletters"));
    EXPECT_EQ(address.channelName, QStringLiteral("Newsletters"));

    ASSERT_EQ(call("DELETE", QStringLiteral("/channels/103")).status, 200);
    // The address route must still answer after the deletion, now without a channelID.
    const auto orphaned = data<NewsletterAddress>(apiGet(QStringLiteral("/newsletters/address")));
    EXPECT_FALSE(orphaned.channelID) << "no channel once it is deleted";
}

TEST_F(NewsletterApi, SendersCanBeBlockedAndLeft)
{
    const auto sender = data<NewsletterSender>(apiGet(QStringLiteral("/newsletters/feeds/18")));
    EXPECT_EQ(sender.fromDescription(), QStringLiteral("Field Notes · wren@fieldnotes.example"));
    EXPECT_EQ(sender.issueCount, 16);
    EXPECT_FALSE(sender.blocked);
    EXPECT_EQ(sender.unsubscribe.method, QStringLiteral("https"));
    ASSERT_TRUE(sender.lastReceivedAt);
    EXPECT_TRUE(QDateTime::fromString(*sender.lastReceivedAt, Qt::ISODate).isValid());
    EXPECT_FALSE(sender.completed);

    EXPECT_TRUE(data<NewsletterSender>(call("POST", QStringLiteral("/newsletters/feeds/18/block"), QJsonObject { { QStringLiteral("blocked"), true } })).blocked);
    // A second read shows that the block was stored and not merely echoed in the POST reply.
    EXPECT_TRUE(data<NewsletterSender>(apiGet(QStringLiteral("/newsletters/feeds/18"))).blocked);
    EXPECT_FALSE(data<NewsletterSender>(call("POST", QStringLiteral("/newsletters/feeds/18/block"), QJsonObject { { QStringLiteral("blocked"), false } })).blocked);

    EXPECT_EQ(data<NewsletterSender>(call("POST", QStringLiteral("/newsletters/feeds/18/unsubscribe"))).completed, true)
        << "a one-click address is left by the service";
    // No block request is sent for feed 19, yet unsubscribing must leave it blocked.
    const auto byMail = data<NewsletterSender>(call("POST", QStringLiteral("/newsletters/feeds/19/unsubscribe")));
    EXPECT_EQ(byMail.completed, false) << "the person sends the mail";
    EXPECT_EQ(byMail.unsubscribe.method, QStringLiteral("mailto"));
    EXPECT_TRUE(byMail.blocked) << "leaving stops new issues either way";

    expectError(apiGet(QStringLiteral("/newsletters/feeds/11")), 404, QStringLiteral("not_found"));
    expectError(apiGet(QStringLiteral("/newsletters/feeds/0")), 404, QStringLiteral("not_found"));
    // A body without the blocked key is refused instead of being read as false.
    expectError(call("POST", QStringLiteral("/newsletters/feeds/18/block"), QJsonObject {}), 400, QStringLiteral("bad_request"));
}
