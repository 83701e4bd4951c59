#include "ApiFixture.h"

#include "Networking/Feed.h"
#include "Networking/FeedItemsPage.h"
#include "Networking/UserProfile.h"

#include <QImage>
#include <set>

using DemoAssets = ApiFixture;

TEST_F(DemoAssets, EveryPictureTheRecordsNameIsServedAsAnImage)
{
    const auto feeds = data<std::vector<Feed>>(apiGet(QStringLiteral("/feeds?channel_id=101")));
    const auto profile = data<UserProfile>(apiGet(QStringLiteral("/user")));
    const QString articleImage = service.baseUrl().toString() + QStringLiteral("/demo-assets/images/a11034.png");
    for (const QString& address : { *feeds[0].faviconURL, *profile.profilePictureURL, articleImage }) {
        SCOPED_TRACE(address.toStdString());
        const auto response = getUrl(QUrl(address));
        ASSERT_EQ(response.status, 200);
        EXPECT_EQ(response.header("Content-Type"), "image/png");
        EXPECT_FALSE(QImage::fromData(response.body, "PNG").isNull());
        EXPECT_EQ(getUrl(QUrl(address)).body, response.body) << "the same picture every time";
    }
    EXPECT_NE(getUrl(QUrl(*feeds[0].faviconURL)).body, getUrl(QUrl(*feeds[1].faviconURL)).body);

    for (const char* path : { "/demo-assets/images/..%2Fuser.json", "/demo-assets/images/A.PNG", "/demo-site/nowhere/nothing" }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(ServiceFixture::get(QLatin1String(path)).status, 404);
    }
}

// The articles' pages spread over loopback hosts of their own: consecutive articles on
// different hosts, each page served where its address says, everything else where it was.
class PublisherHosts : public ApiFixture {
protected:
    void SetUp() override
    {
        service.setPublisherHosts(3);
        ApiFixture::SetUp();
    }
};

TEST_F(PublisherHosts, EachArticlesPageIsServedOnTheHostItsAddressNames)
{
    const auto page = data<FeedItemsPage>(apiGet(QStringLiteral("/feed-items?feed_id=13&limit=6")));
    ASSERT_EQ(page.items.size(), 6u);
    std::set<QString> hosts;
    for (size_t i = 0; i < page.items.size(); ++i) {
        const FeedItem& item = page.items[i];
        SCOPED_TRACE(item.url.value_or(QString()).toStdString());
        const QUrl address(item.url.value_or(QString()));
        hosts.insert(address.host());
        EXPECT_EQ(address.port(), service.baseUrl().port());
        if (i > 0) {
            EXPECT_NE(address.host(), QUrl(*page.items[i - 1].url).host());
        }
        const auto response = getUrl(address);
        ASSERT_EQ(response.status, 200);
        EXPECT_TRUE(QString::fromUtf8(response.body).contains(item.title.toHtmlEscaped()));
        ASSERT_TRUE(item.imageURL.has_value());
        EXPECT_EQ(QUrl(*item.imageURL).host(), QStringLiteral("127.0.0.1"));
    }
    EXPECT_EQ(hosts, (std::set<QString> { QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"), QStringLiteral("127.0.0.4") }));
    EXPECT_EQ(get(QStringLiteral("/api/v1/public/front-page")).status, 200);
}
