/*
 * Checks how newsletter addresses and senders are read from JSON and how a sender is described in
 * one line. Few keys are required, the address for one and feed_id for the other, and the rest
 * fall back to defaults. A key that is present with the wrong type still throws JSONDecodeError.
 */
#include "Networking/NewsletterAddress.h"
#include "Networking/NewsletterSender.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"

#include <gtest/gtest.h>

using testing_support::decodeService;

TEST(NewsletterAddress, OnlyTheAddressIsRequired)
{
    EXPECT_EQ(decodeService<NewsletterAddress>(R"({"address": "ann@in.quenlark.test"})"),
        (NewsletterAddress { "ann@in.quenlark.test", std::nullopt, std::nullopt, std::nullopt }));
    EXPECT_EQ(decodeService<NewsletterAddress>(
                  R"({"address": "a@b", "channel_id": 4, "channel_slug": "news", "channel_name": "Newsletters"})"),
        (NewsletterAddress { "a@b", 4, "news", "Newsletters" }));
    // The other keys cannot make up for a missing address, and an optional id given as text is an
    // error and not an absent id.
    EXPECT_THROW(decodeService<NewsletterAddress>(R"({"channel_id": 4})"), JSONDecodeError);
    EXPECT_THROW(decodeService<NewsletterAddress>(R"({"address": "a@b", "channel_id": "4"})"), JSONDecodeError);
}

TEST(NewsletterSender, DecodesWithDefaults)
{
    const auto bare = decodeService<NewsletterSender>(R"({"feed_id": 12})");
    // With only feed_id given, the names are empty, the count is 0, blocked is false and the
    // method is "none". The date and completed stay absent.
    EXPECT_EQ(bare, (NewsletterSender { 12, "", "", std::nullopt, 0, false, { "none", std::nullopt }, std::nullopt }));
    const auto full = decodeService<NewsletterSender>(R"({"feed_id": 12, "from_name": "Weekly", "from_address": "w@x.test",
        "last_received_at": "2024-03-05T10:00:00Z", "issue_count": 9, "blocked": true,
        "unsubscribe": {"method": "mailto", "url": "mailto:leave@x.test"}, "completed": false})");
    // The date is kept as the text the service sent, not parsed.
    EXPECT_EQ(full.lastReceivedAt, "2024-03-05T10:00:00Z");
    EXPECT_EQ(full.unsubscribe, (NewsletterSender::Unsubscribe { "mailto", "mailto:leave@x.test" }));
    EXPECT_EQ(full.completed, false);
    NewsletterSender other = full;
    // Absent and false are different answers for completed, so equality has to tell them apart.
    other.completed.reset();
    EXPECT_NE(full, other);
}

TEST(NewsletterSender, StrictWhereItMustBe)
{
    // The unsubscribe record may be left out, but once present it needs a method that is text.
    const char* const broken[] = {
        R"({"from_name": "x"})",
        R"({"feed_id": 12, "unsubscribe": {"url": "https://x.test/leave"}})",
        R"({"feed_id": 12, "unsubscribe": {"method": null}})",
        R"({"feed_id": 12, "issue_count": "9"})",
        R"({"feed_id": 12, "last_received_at": 1700000000})",
        R"({"feed_id": 12, "completed": "yes"})",
    };
    for (const char* json : broken)
        EXPECT_THROW(decodeService<NewsletterSender>(json), JSONDecodeError) << json;
}

TEST(NewsletterSender, FromDescription)
{
    struct Case {
        const char* name;
        const char* address;
        const char* description;
    };
    const Case cases[] = {
        { "Weekly", "w@x.test", "Weekly · w@x.test" },
        { "  \tWeekly\u00a0 ", "w@x.test", "Weekly · w@x.test" },
        { "W@X.test", "w@x.test", "w@x.test" },
        { "   ", "w@x.test", "w@x.test" },
        { " Weekly ", "", "Weekly" },
        { "", "", "" },
        { "\nWeekly", "w@x.test", "\nWeekly · w@x.test" },
    };
    for (const auto& c : cases) {
        NewsletterSender sender;
        sender.fromName = QString::fromUtf8(c.name);
        sender.fromAddress = QString::fromUtf8(c.address);
        EXPECT_EQ(sender.fromDescription(), QString::fromUtf8(c.description)) << c.name;
    }
}
