/*
 * Reads the public front page through the plain service fixture and checks what a visitor gets:
 * articles with their feeds and pictures, no private items and no reading state. A second test
 * follows the cursor through the latest articles to the last page.
 */
#include "ServiceFixture.h"

#include <QJsonArray>
#include <set>

using PublicFrontPage = ServiceFixture;

namespace {
// A reply without a data object gives an empty one, so callers notice it through missing items or
// too few pages.
QJsonObject publicData(const LoopbackHttp::Response& response)
{
    return response.json().value(QStringLiteral("data")).toObject();
}
} // namespace

TEST_F(PublicFrontPage, ShowsPublicArticlesWithoutSigningIn)
{
    const auto response = get(QStringLiteral("/api/v1/public/front-page"));
    ASSERT_EQ(response.status, 200);
    const QJsonObject data = publicData(response);
    const QJsonArray items = data.value(QStringLiteral("items")).toArray();
    ASSERT_FALSE(items.isEmpty());
    // Collected first so that each article can be checked to name a feed delivered in the same
    // reply.
    std::set<qint64> feedIDs;
    for (const QJsonValue& value : data.value(QStringLiteral("feeds")).toArray())
        feedIDs.insert(value.toObject().value(QStringLiteral("id")).toInteger());
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        EXPECT_FALSE(item.value(QStringLiteral("is_private")).toBool());
        EXPECT_TRUE(item.contains(QStringLiteral("image_url"))) << "the default view shows articles with pictures";
        EXPECT_TRUE(feedIDs.contains(item.value(QStringLiteral("feed_id")).toInteger()));
        EXPECT_FALSE(item.contains(QStringLiteral("content")));
    }
    // Nothing of the demo user's own reading.
    EXPECT_FALSE(data.contains(QStringLiteral("read_item_ids")));
    // The pictures it names are served to anyone.
    const QUrl picture(items.first().toObject().value(QStringLiteral("image_url")).toString());
    // The address is used just as the service gave it, without adding a host or path.
    EXPECT_EQ(getUrl(picture).status, 200);
}

TEST_F(PublicFrontPage, PagesTheLatestArticlesByCursor)
{
    std::set<QString> seen;
    QString query = QStringLiteral("view=latest");
    int pages = 0;
    for (bool more = true; more; ++pages) {
        // Bounds the loop, in case has_more never turns false.
        ASSERT_LT(pages, 50);
        const auto response = get(QStringLiteral("/api/v1/public/front-page?") + query);
        ASSERT_EQ(response.status, 200);
        const QJsonObject data = publicData(response);
        for (const QJsonValue& value : data.value(QStringLiteral("items")).toArray())
            EXPECT_TRUE(seen.insert(value.toObject().value(QStringLiteral("title")).toString() + QString::number(value.toObject().value(QStringLiteral("id")).toInteger())).second);
        more = data.value(QStringLiteral("has_more")).toBool();
        // The cursor is percent-encoded because characters such as + or & would change meaning
        // inside a query.
        if (more)
            query = QStringLiteral("view=latest&cursor=") + QString::fromLatin1(QUrl::toPercentEncoding(data.value(QStringLiteral("next_cursor")).toString()));
    }
    EXPECT_GT(pages, 1);
    EXPECT_EQ(get(QStringLiteral("/api/v1/public/front-page?view=other")).status, 400);
}
