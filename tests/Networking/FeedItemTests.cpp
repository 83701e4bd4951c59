#include "Networking/FeedItem.h"
#include "Networking/FeedItemsPage.h"
#include "Platform/BundleInfo.h"
#include "Support/AppConfig.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

#include <QJsonObject>
#include "support/RecordJSON.h"

#include <gtest/gtest.h>

using testing_support::encoded;

namespace {

FeedItem item(const char* json)
{
    return FeedItem::decode(JSONObjectReader::fromBytes(QByteArray(json)));
}


TEST(FeedItem, MissingOrNullFieldsTakeTheirDefaults)
{
    const FeedItem bare = item(R"({"id":7})");
    EXPECT_EQ(bare.id, 7);
    EXPECT_EQ(bare.slug, QString());
    EXPECT_EQ(bare.feedID, 0);
    EXPECT_EQ(bare.title, QStringLiteral("Untitled"));
    EXPECT_FALSE(bare.forceFeedContent);
    EXPECT_FALSE(bare.isPrivate);
    EXPECT_FALSE(bare.description || bare.content || bare.url || bare.imageURL || bare.mediaURL
        || bare.mediaType || bare.publishedAt || bare.createdAt || bare.feedTitle || bare.feedFavicon
        || bare.feedURL || bare.cursor || bare.searchSnippet || bare.titleHighlight);

    EXPECT_EQ(item(R"({"id":7,"title":null,"slug":null,"feed_id":null,"description":null,"is_private":null})"), bare);
    EXPECT_EQ(item(R"({"id":7,"title":""})").title, QString());
}

TEST(FeedItem, WrongTypesAndMissingIdFailTheItem)
{
    for (const char* json : { R"({"title":"x"})", R"({"id":null})", R"({"id":"7"})", R"({"id":7.0})",
             R"({"id":7,"is_private":1})", R"({"id":7,"force_feed_content":"true"})",
             R"({"id":7,"title":5})", R"({"id":7,"feed_id":"3"})", R"({"id":7,"url":{}})",
             R"({"id":7,"published_at":"yesterday"})" }) {
        EXPECT_THROW(item(json), JSONDecodeError) << json;
    }
}

TEST(FeedItem, ReadsKeysThatDoNotFollowTheFieldNames)
{
    const FeedItem i = item(R"({"id":9223372036854775807,"feed_favicon_url":"https://f/icon.png",
        "feed_favicon":"ignored","snippet":"<b>x</b>","title_highlight":"T","force_feed_content":true,
        "unknown":[1,2]})");
    EXPECT_EQ(i.id, std::numeric_limits<qint64>::max());
    EXPECT_EQ(i.feedFavicon, QStringLiteral("https://f/icon.png"));
    EXPECT_EQ(i.searchSnippet, QStringLiteral("<b>x</b>"));
    EXPECT_EQ(i.titleHighlight, QStringLiteral("T"));
    EXPECT_TRUE(i.forceFeedContent);
    EXPECT_EQ(item(R"({"id":1,"feed_favicon":"x"})").feedFavicon, std::nullopt);
}

TEST(FeedItem, EncodesInFixedOrderLeavingAbsentOptionalsOut)
{
    FeedItem bare;
    bare.id = 7;
    bare.title = QString();
    EXPECT_EQ(encoded(bare),
        QByteArray(R"({"id":7,"slug":"","title":"","feed_id":0,"force_feed_content":false,"is_private":false})"));

    FeedItem full;
    full.id = 1;
    full.slug = QStringLiteral("s");
    full.feedID = 2;
    full.description = QStringLiteral("d");
    full.content = QStringLiteral("c");
    full.url = QStringLiteral("u");
    full.imageURL = QStringLiteral("i");
    full.mediaURL = QStringLiteral("m");
    full.mediaType = QStringLiteral("mt");
    full.publishedAt = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1), Qt::UTC);
    full.createdAt = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 2, 500), Qt::UTC);
    full.feedTitle = QStringLiteral("ft");
    full.feedFavicon = QStringLiteral("ff");
    full.feedURL = QStringLiteral("fu");
    full.forceFeedContent = true;
    full.isPrivate = true;
    full.cursor = QStringLiteral("cu");
    full.searchSnippet = QStringLiteral("sn");
    full.titleHighlight = QStringLiteral("th");
    const QByteArray json = encoded(full);
    EXPECT_EQ(json,
        QByteArray(R"({"id":1,"slug":"s","title":"Untitled","description":"d","content":"c","url":"u",)"
                   R"("cursor":"cu","snippet":"sn","title_highlight":"th","feed_id":2,"image_url":"i",)"
                   R"("media_url":"m","media_type":"mt","published_at":1,"created_at":2.5,"feed_title":"ft",)"
                   R"("feed_favicon_url":"ff","feed_url":"fu","force_feed_content":true,"is_private":true})"));
    EXPECT_EQ(FeedItem::decode(JSONObjectReader::fromBytes(json)), full);
    EXPECT_EQ(FeedItem::decode(JSONObjectReader::fromBytes(encoded(bare))), bare);
}

TEST(FeedItemsPage, EmptyObjectIsAnEmptyFirstPage)
{
    const auto page = FeedItemsPage::decode(JSONObjectReader::fromBytes("{}"));
    EXPECT_TRUE(page.items.empty());
    EXPECT_EQ(page.page, 1);
    EXPECT_EQ(page.limit, 20);
    EXPECT_FALSE(page.totalCount);
    EXPECT_FALSE(page.nextCursor);
    EXPECT_FALSE(page.hasMore);
    EXPECT_FALSE(page.hasNewer);
    EXPECT_TRUE(page.readItemIDs.empty());
    EXPECT_TRUE(page.topChannels.empty());
    EXPECT_TRUE(FeedItemsPage::decode(JSONObjectReader::fromBytes(R"({"top_channels":null,"items":null})")).topChannels.empty());
}

TEST(FeedItemsPage, DecodesEveryField)
{
    const auto page = FeedItemsPage::decode(JSONObjectReader::fromBytes(R"({"items":[{"id":1},{"id":2}],
        "page":3,"limit":25,"total_count":70,"next_cursor":"abc","has_more":true,"has_newer":true,
        "read_item_ids":[2,9007199254740993],"top_channels":[{"id":4,"slug":"s","name":"N","feed_count":1,"feed_favicons":["f"]}]})"));
    ASSERT_EQ(page.items.size(), 2u);
    EXPECT_EQ(page.items[1].id, 2);
    EXPECT_EQ(page.page, 3);
    EXPECT_EQ(page.limit, 25);
    EXPECT_EQ(page.totalCount, 70);
    EXPECT_EQ(page.nextCursor, QStringLiteral("abc"));
    EXPECT_TRUE(page.hasMore);
    EXPECT_TRUE(page.hasNewer);
    EXPECT_EQ(page.readItemIDs, (std::vector<qint64> { 2, 9007199254740993 }));
    ASSERT_EQ(page.topChannels.size(), 1u);
    EXPECT_EQ(page.topChannels[0].feedFavicons, std::vector<QString> { QStringLiteral("f") });
}

TEST(FeedItemsPage, OneBadEntryFailsThePage)
{
    for (const char* json : { R"({"items":[{"id":1},{"title":"no id"}]})",
             R"({"top_channels":[{"id":1,"slug":"a","name":"A","feed_count":2}]})",
             R"({"top_channels":[{"id":1,"slug":null,"name":"A","feed_count":2,"feed_favicons":[]}]})",
             R"({"read_item_ids":[1,"2"]})", R"({"read_item_ids":[1,2.0]})", R"({"next_cursor":123})",
             R"({"page":"1"})", R"({"has_more":"false"})" }) {
        EXPECT_THROW(FeedItemsPage::decode(JSONObjectReader::fromBytes(QByteArray(json))), JSONDecodeError) << json;
    }
}

// Links are computed against the service web origin of the build.
class FeedItemLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppConfig::useBundleInfo(BundleInfo(QJsonObject {
            { QStringLiteral("QuenlarkWebOrigin"), QStringLiteral("https://web.example") } }));
    }
    void TearDown() override { AppConfig::useBundleInfo(BundleInfo::main()); }
};

TEST_F(FeedItemLinks, ArticleURLNeedsAnHttpScheme)
{
    struct Case {
        std::optional<QString> url;
        bool expected;
    };
    for (const Case& c : { Case { QStringLiteral("HTTPS://Example.com/a"), true },
             Case { QStringLiteral("http://example.com/a b"), true },
             Case { QStringLiteral("example.com/a"), false },
             Case { QStringLiteral("mailto:a@example.com"), false },
             Case { QStringLiteral("feed://example.com/rss"), false },
             Case { QStringLiteral("javascript:alert(1)"), false },
             Case { QStringLiteral(""), false },
             Case { std::nullopt, false } }) {
        FeedItem i;
        i.url = c.url;
        EXPECT_EQ(i.articleURL().has_value(), c.expected) << c.url.value_or(QStringLiteral("(none)")).toStdString();
    }
}

TEST_F(FeedItemLinks, ShareURLIsThePublicPageOfNonPrivateItems)
{
    FeedItem i;
    i.slug = QStringLiteral("hello-world");
    EXPECT_EQ(i.shareURL()->toString(QUrl::FullyEncoded), QStringLiteral("https://web.example/front/p/hello-world"));
    i.slug = QStringLiteral("hello world?#");
    EXPECT_EQ(i.shareURL()->toString(QUrl::FullyEncoded), QStringLiteral("https://web.example/front/p/hello%20world%3F%23"));
    i.slug = QStringLiteral(" \n ");
    EXPECT_FALSE(i.shareURL());
    i.slug = QStringLiteral("x");
    i.isPrivate = true;
    EXPECT_FALSE(i.shareURL());
}

TEST_F(FeedItemLinks, MediaPrefersTheMediaURLOverTheArticleURL)
{
    const QString video = QStringLiteral("https://www.youtube.com/watch?v=abc_DEF-12");
    const QString embed = QStringLiteral("https://www.youtube-nocookie.com/embed/abc_DEF-12");
    struct Case {
        std::optional<QString> mediaURL;
        std::optional<QString> url;
        std::optional<QString> embed;
        bool hasMedia;
    };
    for (const Case& c : { Case { std::nullopt, video, embed, true },
             Case { video, QStringLiteral("https://example.com/"), embed, true },
             Case { QStringLiteral("https://cdn.example/a.mp3"), video, std::nullopt, true },
             Case { QStringLiteral(""), video, std::nullopt, true },
             Case { std::nullopt, QStringLiteral("https://example.com/"), std::nullopt, false },
             Case { std::nullopt, std::nullopt, std::nullopt, false } }) {
        FeedItem i;
        i.mediaURL = c.mediaURL;
        i.url = c.url;
        const auto url = i.youTubeEmbedURL();
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, c.embed);
        EXPECT_EQ(i.hasReaderMedia(), c.hasMedia);
    }
}

TEST(FeedItem, BodyHTMLIsTheFirstWithVisibleText)
{
    struct Case {
        std::optional<QString> content;
        std::optional<QString> description;
        std::optional<QString> expected;
    };
    const QString blank = QStringLiteral("<p> </p>");
    const QString hi = QStringLiteral("<b>Hi</b>");
    for (const Case& c : { Case { blank, hi, hi },
             Case { hi, QStringLiteral("other"), hi },
             Case { std::nullopt, hi, hi },
             Case { blank, QStringLiteral("<script>x()</script><style>p{}</style>"), std::nullopt },
             Case { std::nullopt, std::nullopt, std::nullopt } }) {
        FeedItem i;
        i.content = c.content;
        i.description = c.description;
        EXPECT_EQ(i.bodyHTML(), c.expected);
    }
}

} // namespace
