#include "ApiFixture.h"

#include "Networking/Feed.h"
#include "Networking/UserProfile.h"

#include <QImage>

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
