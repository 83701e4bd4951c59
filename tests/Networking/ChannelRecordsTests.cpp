/*
 * Checks the decoding of channels, feeds, front-page cards, profiles, feed validations and refresh
 * results, and that the first three survive being encoded and decoded again. For each record the
 * tests settle which keys are required, what a missing one becomes, and that a value of the wrong
 * type throws instead of being converted. Front-page cards are the strict case, and the service
 * results the lenient one, accepting even an empty object. The decoders are called directly on a
 * reader.
 */
#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Networking/FeedValidation.h"
#include "Networking/FrontTopChannel.h"
#include "Networking/RefreshResult.h"
#include "Networking/UserProfile.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

#include "support/RecordJSON.h"

#include <gtest/gtest.h>

using testing_support::encoded;

namespace {

JSONObjectReader json(const char* text)
{
    return JSONObjectReader::fromBytes(QByteArray(text));
}


TEST(Channel, DefaultsRequiredKeysAndRoundTrip)
{
    // Only the id and name are required; everything checked below is filled in by the decoder.
    const Channel channel = Channel::decode(json(R"({"id":3,"name":"News"})"));
    EXPECT_EQ(channel.slug, QString());
    EXPECT_FALSE(channel.isPublic || channel.isOwner || channel.isSubscribed);
    EXPECT_EQ(channel.subscriberCount, 0);
    EXPECT_FALSE(channel.createdAt || channel.description || channel.ownerUsername);

    // Defaults are written out in full, while the empty optionals (description, owner and creation
    // date) have no key. Decoding this output must give back an equal channel.
    const QByteArray out = encoded(channel);
    EXPECT_EQ(out, QByteArray(R"({"id":3,"slug":"","name":"News","is_public":false,"is_owner":false,)"
                              R"("is_subscribed":false,"subscriber_count":0})"));
    EXPECT_EQ(Channel::decode(JSONObjectReader::fromBytes(out)), channel);

    Channel full = channel;
    full.description = QStringLiteral("d");
    full.ownerUsername = QStringLiteral("o");
    // The 4 milliseconds are part of the comparison, so encoding that rounded to whole seconds
    // would break the round trip.
    full.createdAt = QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3, 4), Qt::UTC);
    full.isPublic = true;
    EXPECT_EQ(Channel::decode(JSONObjectReader::fromBytes(encoded(full))), full);

    // A null name counts as missing, and 1.5 subscribers must throw instead of being cut down to
    // 1. A flag given as text is refused too.
    for (const char* bad : { R"({"id":3})", R"({"id":3,"name":null})", R"({"name":"News"})",
             R"({"id":3,"name":"N","is_public":"true"})", R"({"id":3,"name":"N","subscriber_count":1.5})" })
        EXPECT_THROW(Channel::decode(json(bad)), JSONDecodeError) << bad;
}

TEST(Feed, DefaultsAndRoundTrip)
{
    // An id alone is enough for a feed, unlike a channel, which also needs a name.
    const Feed feed = Feed::decode(json(R"({"id":9})"));
    EXPECT_EQ(feed.title, QStringLiteral("Untitled feed"));
    EXPECT_EQ(feed.url, QString());
    EXPECT_EQ(feed.channelID, 0);
    EXPECT_FALSE(feed.isPrivate || feed.isUnavailable || feed.isNewsletter);
    // A null title gets the placeholder just like a missing one, but an empty title is kept as
    // sent.
    EXPECT_EQ(Feed::decode(json(R"({"id":9,"title":null})")), feed);
    EXPECT_EQ(Feed::decode(json(R"({"id":9,"title":""})")).title, QString());
    // The placeholder title is stored as a real value, so it is written out and comes back as if
    // the service had sent it.
    EXPECT_EQ(encoded(feed),
        QByteArray(R"({"id":9,"slug":"","title":"Untitled feed","url":"","channel_id":0,"is_private":false,)"
                   R"("is_unavailable":false,"is_newsletter":false})"));

    Feed full = feed;
    full.faviconURL = QStringLiteral("https://f/x.ico");
    full.isNewsletter = true;
    EXPECT_EQ(Feed::decode(JSONObjectReader::fromBytes(encoded(full))), full);
    EXPECT_THROW(Feed::decode(json(R"({"id":"9"})")), JSONDecodeError);
}

TEST(FrontTopChannel, IsStrict)
{
    // The list of favicons may be empty but not missing. Only the description is optional, and it
    // is left out of the encoded form when unset.
    const auto card = FrontTopChannel::decode(json(R"({"id":1,"slug":"a","name":"A","feed_count":2,"feed_favicons":[]})"));
    EXPECT_TRUE(card.feedFavicons.empty());
    EXPECT_EQ(encoded(card), QByteArray(R"({"id":1,"slug":"a","name":"A","feed_count":2,"feed_favicons":[]})"));

    FrontTopChannel full = card;
    full.description = QStringLiteral("d");
    full.feedFavicons = { QStringLiteral("https://x/1.png"), QStringLiteral("b") };
    EXPECT_EQ(FrontTopChannel::decode(JSONObjectReader::fromBytes(encoded(full))), full);

    // Besides missing keys, a null slug fails here although a channel accepts a missing one, and a
    // null inside the favicon list fails the whole card.
    for (const char* bad : { R"({"id":1,"slug":"a","name":"A","feed_count":2})",
             R"({"id":1,"slug":null,"name":"A","feed_count":2,"feed_favicons":[]})",
             R"({"id":1,"name":"A","feed_count":2,"feed_favicons":[]})",
             R"({"id":1,"slug":"a","name":"A","feed_favicons":[]})",
             R"({"id":1,"slug":"a","name":"A","feed_count":2,"feed_favicons":[null]})" })
        EXPECT_THROW(FrontTopChannel::decode(json(bad)), JSONDecodeError) << bad;
}

TEST(ServiceResults, EmptyObjectsDecodeToDefaults)
{
    // Plain fields fall back to zero, false or an empty list.
    const auto profile = UserProfile::decode(json("{}"));
    EXPECT_EQ(profile.id, 0);
    EXPECT_FALSE(profile.isStaff);
    EXPECT_FALSE(profile.email || profile.username || profile.profilePictureURL);

    const auto validation = FeedValidation::decode(json("{}"));
    EXPECT_FALSE(validation.isValid);
    EXPECT_FALSE(validation.isPrivate);
    EXPECT_TRUE(validation.discoveredFeeds.empty());

    const auto refresh = RefreshResult::decode(json("{}"));
    // These stay without a value instead of becoming 0, so "not reported" can be told apart from a
    // count of zero.
    EXPECT_FALSE(refresh.message || refresh.processed || refresh.feedCount);
}

TEST(ServiceResults, DecodePresentValues)
{
    const auto profile = UserProfile::decode(json(
        R"({"id":4,"email":"a@b.c","username":"ab","profile_picture_url":"https://p","is_staff":true})"));
    EXPECT_EQ(profile.email, QStringLiteral("a@b.c"));
    EXPECT_EQ(profile.profilePictureURL, QStringLiteral("https://p"));
    EXPECT_TRUE(profile.isStaff);

    const auto validation = FeedValidation::decode(json(R"({"is_valid":true,"feed_type":"rss","is_private":true,
        "feed_title":"T","discovered_feeds":[{"url":"u","title":"t","type":"atom"}],"error":"e"})"));
    EXPECT_TRUE(validation.isValid);
    EXPECT_EQ(validation.feedType, QStringLiteral("rss"));
    ASSERT_EQ(validation.discoveredFeeds.size(), 1u);
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the macro's arguments at the commas.
    EXPECT_EQ(validation.discoveredFeeds[0], (FeedValidation::Discovered { QStringLiteral("u"), QStringLiteral("t"), QStringLiteral("atom") }));
    EXPECT_EQ(validation.error, QStringLiteral("e"));

    const auto refresh = RefreshResult::decode(json(R"({"message":"m","processed":3,"feed_count":2})"));
    EXPECT_EQ(refresh.processed, 3);
    EXPECT_EQ(refresh.feedCount, 2);

    // Keys may be left out of the validation itself, but each discovered feed needs its url, title
    // and type. In the second row one complete entry does not save the list. The number 1 is not
    // accepted as true.
    for (const char* bad : { R"({"discovered_feeds":[{"url":"u","type":"atom"}]})",
             R"({"discovered_feeds":[{"url":"u","title":"t","type":"atom"},{"url":"u","title":"t"}]})",
             R"({"is_valid":1})" })
        EXPECT_THROW(FeedValidation::decode(json(bad)), JSONDecodeError) << bad;
    EXPECT_THROW(UserProfile::decode(json(R"({"is_staff":"yes"})")), JSONDecodeError);
    EXPECT_THROW(RefreshResult::decode(json(R"({"processed":"3"})")), JSONDecodeError);
}

} // namespace
