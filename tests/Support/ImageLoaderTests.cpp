/*
 * Drives ImageLoader end to end against a local HTTP server, with its disk caches in a test
 * folder, and tells where a picture came from by the server's request counts and by the picture's
 * size. Several loaders made one after another within a test stand for successive runs of the
 * program: memory starts empty each time while the folder and the server carry over. Disk writes
 * finish in the background, so tests wait for them before they look at files.
 */
#include "CacheTestFolder.h"
#include "support/Await.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkRequest>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::encoded;
using testing_support::solidImage;

namespace {

// Records every address the loader asks for and sends addresses outside this machine to the
// local server, path unchanged, so that the tests never leave the machine.
class RecordingSession : public QNetworkAccessManager {
public:
    explicit RecordingSession(const StaticHttpServer& server)
        : m_server(server)
    {
    }

    QList<QUrl> requested;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        // Noted before the rewrite below, so tests see the address the loader chose, including its
        // scheme.
        requested.append(request.url());
        QNetworkRequest local(request);
        // Only the path survives: scheme, host and query are replaced, so addresses that differ
        // just in their query reach the same file on the server.
        local.setUrl(m_server.url(request.url().path()));
        return QNetworkAccessManager::createRequest(op, local, data);
    }

private:
    // Held by reference, so the server has to outlive the session. In the fixture it does, as the
    // loaders are locals of the test bodies and go first.
    const StaticHttpServer& m_server;
};

// GoogleTest makes a new fixture for each test, so server and folder start fresh per test but are
// shared by every run started within it.
class ImageLoaderTest : public ::testing::Test {
protected:
    // A loader as at the start of a run: empty memory, the disk caches of earlier runs.
    std::unique_ptr<ImageLoader> startRun(bool withHttpCache = false)
    {
        auto recording = std::make_unique<RecordingSession>(server);
        // The loader takes over the session, so this plain pointer is valid only as long as the
        // loader of the latest startRun.
        session = recording.get();
        if (withHttpCache) {
            // The session is the cache's parent and deletes it, so the cache object ends with its
            // run while its files stay for the next.
            auto* cache = new QNetworkDiskCache(recording.get());
            cache->setCacheDirectory(folder.path(QStringLiteral("http")));
            recording->setCache(cache);
        }
        return std::make_unique<ImageLoader>(std::move(recording),
            std::make_unique<FaviconCache>(folder.path(QStringLiteral("favicons")), 16),
            std::make_unique<ArticleImageCache>(folder.path(QStringLiteral("articles")), 16, 64 * 1024 * 1024));
    }

    // Puts a picture on the server and returns its address. Serving alone loads nothing, so
    // request counts start at zero.
    QUrl picture(const QString& path, const QImage& image, const char* format = "png")
    {
        // Comparing with a QByteArray compares the text; two char pointers would be compared by
        // address.
        server.serve(path, { encoded(image, format), format == QByteArray("png") ? "image/png" : "image/jpeg" });
        return server.url(path);
    }

    StaticHttpServer server;
    CacheTestFolder folder;
    // Belongs to the loader made last; null until startRun is called.
    RecordingSession* session = nullptr;
};

TEST_F(ImageLoaderTest, ConcurrentRequestsForOneAddressShareOneDownload)
{
    auto loader = startRun();
    const QUrl url = picture(QStringLiteral("/a.png"), solidImage(40, 30));
    // Both loads are asked for before either is awaited, so the second meets the first in
    // progress. Awaiting in between would test the memory instead.
    auto first = loader->image(url);
    auto second = loader->image(url);
    const QImage a = await(std::move(first));
    const QImage b = await(std::move(second));

    EXPECT_EQ(server.requestCount(QStringLiteral("/a.png")), 1);
    EXPECT_EQ(a.size(), QSize(40, 30));
    // Copies of a QImage share their cache key, while two separate decodings would have different
    // ones. Equal keys therefore show one decoding as well as one download.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    // Later calls come from memory.
    EXPECT_EQ(await(loader->image(url)).cacheKey(), a.cacheKey());
    EXPECT_EQ(server.requestCount(QStringLiteral("/a.png")), 1);
}

TEST_F(ImageLoaderTest, LoadsAskedForAllAtOnceStartInTurnsAndAllArrive)
{
    // More loads than start in one turn, favicons and images mixed: each waits for its turn
    // and none is lost in the queue.
    constexpr int count = 3 * ImageLoader::startsPerTurn + 1;
    auto loader = startRun();
    std::vector<QCoro::Task<QImage>> loads;
    for (int i = 0; i < count; ++i) {
        // Each picture has its own width, so a result delivered to the wrong load shows up below.
        const QUrl url = picture(QStringLiteral("/many-%1.png").arg(i), solidImage(10 + i, 10));
        loads.push_back(i % 2 ? loader->favicon(url) : loader->image(url));
    }
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(await(std::move(loads[size_t(i)])).width(), 10 + i) << i;
        EXPECT_EQ(server.requestCount(QStringLiteral("/many-%1.png").arg(i)), 1) << i;
    }
}

TEST_F(ImageLoaderTest, FailuresGiveNoImageAndAreNotRemembered)
{
    struct Case {
        const char* path;
        StaticHttpServer::Response response;
    };
    // A valid picture with padding behind it. A decoder could still read it, so it is the length,
    // the limit plus the encoded picture, that must make the load fail.
    QByteArray huge = encoded(solidImage(10, 10));
    huge.append(QByteArray(ImageLoader::downloadByteLimit, '\0'));
    // The error responses carry valid pictures too, so their status alone has to cause the
    // failure.
    const std::vector<Case> cases = {
        { "/missing.png", { encoded(solidImage(10, 10)), "image/png", 404 } },
        { "/server-error.png", { encoded(solidImage(10, 10)), "image/png", 500 } },
        { "/text.png", { "<html>not a picture</html>", "text/html" } },
        { "/huge.png", { huge, "image/png" } },
    };
    auto loader = startRun();
    for (const Case& c : cases) {
        const QString path = QLatin1String(c.path);
        server.serve(path, c.response);
        EXPECT_TRUE(await(loader->image(server.url(path))).isNull()) << c.path;
        // The same load again has to reach the server, hence two requests per path. A remembered
        // failure would leave the count at one.
        EXPECT_TRUE(await(loader->image(server.url(path))).isNull()) << c.path;
        EXPECT_EQ(server.requestCount(path), 2) << c.path;
    }
}

TEST_F(ImageLoaderTest, FetchesOnlyWebAddresses)
{
    auto loader = startRun();
    // A real picture in the address itself: it would decode if the loader accepted the scheme, so
    // a null result means a refusal.
    const QUrl data(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(encoded(solidImage(4, 4)).toBase64()));
    for (const QUrl& url : { QUrl(QStringLiteral("file:///etc/hostname")), QUrl(QStringLiteral("qrc:/Icons/BiX.svg")), data,
             QUrl(QStringLiteral("ftp://a.example/x.png")) }) {
        EXPECT_TRUE(await(loader->image(url)).isNull()) << url.toString().left(40).toStdString();
    }
    // A null image could also come from a failed request; the empty record shows that none was
    // made.
    EXPECT_TRUE(session->requested.isEmpty());
}

TEST_F(ImageLoaderTest, PlainHttpGoesOutAsHttpsButKeepsItsKey)
{
    auto loader = startRun();
    // The returned address is not needed, as the session maps any host to this server by path.
    picture(QStringLiteral("/photo.png"), solidImage(20, 20));
    const QUrl url(QStringLiteral("HTTP://images.example/photo.png"));
    EXPECT_FALSE(await(loader->image(url)).isNull());

    ASSERT_EQ(session->requested.size(), 1);
    EXPECT_EQ(session->requested[0], QUrl(QStringLiteral("https://images.example/photo.png")));
    // Lookups go by the address the caller used. The https form that went over the network is not
    // a second key for the same picture.
    EXPECT_FALSE(loader->cachedArticleImage(url).isNull());
    EXPECT_TRUE(loader->cachedArticleImage(QUrl(QStringLiteral("https://images.example/photo.png"))).isNull());

    // The local service's own addresses stay as they are.
    const QUrl local = picture(QStringLiteral("/local.png"), solidImage(20, 20));
    EXPECT_FALSE(await(loader->image(local)).isNull());
    EXPECT_EQ(session->requested.last(), local);
}

TEST_F(ImageLoaderTest, RequestsCarryTheUserAgentAndNoCredentials)
{
    auto loader = startRun();
    // The cookie is valid for the whole site, so a session that kept cookies would send it along
    // with the second request.
    server.serve(QStringLiteral("/first.png"),
        { encoded(solidImage(4, 4)), "image/png", 200, { { "Set-Cookie", "session=secret; Path=/" } } });
    await(loader->image(server.url(QStringLiteral("/first.png"))));
    await(loader->image(picture(QStringLiteral("/second.png"), solidImage(4, 4))));

    ASSERT_EQ(server.requests().size(), 2);
    const auto& headers = server.requests().last().headers;
    EXPECT_EQ(headers.value("user-agent"), QByteArray("Quenlark/1.0 (Linux)"));
    EXPECT_FALSE(headers.contains("cookie"));
    EXPECT_FALSE(headers.contains("authorization"));
}

TEST_F(ImageLoaderTest, StoresFrontPageImagesLargeEnoughForACard)
{
    struct Case {
        const char* path;
        QSize size;
        bool cacheArticle;
        bool stored;
    };
    // Height does not make up for width: 399 by 1000 is refused, while 400 by 200 is just enough.
    // The last picture is large enough but its caller did not ask for storage.
    const Case cases[] = {
        { "/narrow.jpg", { 399, 1000 }, true, false },
        { "/smallest.jpg", { 400, 200 }, true, true },
        { "/large.jpg", { 1200, 800 }, true, true },
        { "/not-asked.jpg", { 1200, 800 }, false, false },
    };
    auto loader = startRun();
    for (const Case& c : cases) {
        const QUrl url = picture(QLatin1String(c.path), solidImage(c.size.width(), c.size.height()), "jpeg");
        // Storing or not makes no difference to the caller, who gets the picture at its full size
        // either way.
        EXPECT_EQ(await(loader->image(url, c.cacheArticle)).size(), c.size) << c.path;
    }
    // Without this wait a missing file could just be one not written yet.
    loader->articleCache()->waitForWrites();
    for (const Case& c : cases) {
        const QString file = loader->articleCache()->filePath(server.url(QLatin1String(c.path)).toString());
        EXPECT_EQ(QFileInfo::exists(file), c.stored) << c.path;
    }
}

TEST_F(ImageLoaderTest, StoredArticleImagesLoadWithoutTheNetworkInALaterRun)
{
    const QUrl url = picture(QStringLiteral("/lead.jpg"), solidImage(800, 400), "jpeg");
    {
        auto loader = startRun();
        await(loader->image(url, true));
        loader->articleCache()->waitForWrites();
    }
    auto loader = startRun();
    // Passing false only declines to store; an article image already on disk is still read from
    // there.
    EXPECT_EQ(await(loader->image(url, false)).size(), QSize(800, 400));
    EXPECT_EQ(server.requestCount(QStringLiteral("/lead.jpg")), 1);

    // A further loader with empty memory, since the previous one now holds the whole picture.
    auto another = startRun();
    EXPECT_EQ(another->cachedArticleImage(url).size(), QSize(800, 400));
    // Pictures are reduced to cover the box, keeping their proportions. For 800 by 400 in a 400 by
    // 100 box the larger ratio is 400/800, so the result is 400 by 200, taller than the box.
    EXPECT_EQ(another->cachedArticleImage(url, QSize(400, 100)).size(), QSize(400, 200)) << "reduced as it is read";
    // Here the height decides: 200/400 is larger than 200/800, which again gives 400 by 200.
    EXPECT_EQ(await(another->image(url, false, QSize(200, 200))).size(), QSize(400, 200));
    EXPECT_EQ(server.requestCount(QStringLiteral("/lead.jpg")), 1);
}

// The front page reads its opening covers from disk side by side before making their cards,
// which then find them in memory.
TEST_F(ImageLoaderTest, RestoredArticleImagesAreInMemoryAtTheirSize)
{
    std::vector<QUrl> stored;
    for (int index = 0; index < 4; ++index)
        stored.push_back(picture(QStringLiteral("/stored-%1.jpg").arg(index), solidImage(1280, 720), "jpeg"));
    const QUrl unstored = picture(QStringLiteral("/unstored.jpg"), solidImage(1280, 720), "jpeg");
    {
        auto loader = startRun();
        for (const QUrl& url : stored)
            await(loader->image(url, true));
        loader->articleCache()->waitForWrites();
    }
    auto loader = startRun();
    // For 1280 by 720 the width ratio 768/1280 = 0.6 is just above 427/720, so covering this box
    // gives 768 by 432.
    const QSize box(768, 427);
    const QSize smaller(400, 200);
    QList<std::pair<QUrl, QSize>> asked;
    for (const QUrl& url : stored)
        asked.append({ url, box });
    // Three special entries follow the plain ones: a picture that is not on disk, a repeat of an
    // earlier entry, and a picture already listed but at another size.
    asked.append({ unstored, box });
    asked.append({ stored.front(), box });
    asked.append({ stored.back(), smaller });
    loader->restoreArticleImages(asked);
    for (const QUrl& url : stored) {
        EXPECT_EQ(loader->cachedImage(url, box).size(), QSize(768, 432)) << url.toString().toStdString();
        // Memory keeps each size as an entry of its own, so a lookup without a size does not find
        // the reduced picture.
        EXPECT_TRUE(loader->cachedImage(url).isNull()) << "only the size asked for";
    }
    // The width decides again: 400/1280 gives 400 by 225. The larger entry of the same picture,
    // checked above, remains beside it.
    EXPECT_EQ(loader->cachedImage(stored.back(), smaller).size(), QSize(400, 225)) << "each at the size asked for it";
    EXPECT_TRUE(loader->cachedImage(unstored, box).isNull()) << "never downloads";
    EXPECT_EQ(server.requestCount(QStringLiteral("/unstored.jpg")), 0);
}

TEST_F(ImageLoaderTest, PicturesAskedForAtASizeComeReducedAndApartFromTheWholeOne)
{
    auto loader = startRun();
    const QUrl url = picture(QStringLiteral("/wide.jpg"), solidImage(1280, 720), "jpeg");
    const QSize box(768, 427);
    EXPECT_EQ(await(loader->image(url, false, box)).size(), QSize(768, 432));
    EXPECT_EQ(loader->cachedImage(url, box).size(), QSize(768, 432));
    EXPECT_TRUE(loader->cachedImage(url).isNull()) << "the whole picture was never asked for";

    EXPECT_EQ(await(loader->image(url)).size(), QSize(1280, 720));
    // Loading the whole picture adds an entry and leaves the reduced one in place.
    EXPECT_EQ(loader->cachedImage(url, box).size(), QSize(768, 432));
}

// A front page brought back shows its opening covers at once: they outlast the other pictures
// that passed through memory since.
TEST_F(ImageLoaderTest, LeadArticleImagesStayInMemoryWhileOthersPass)
{
    auto loader = startRun();
    const QSize box(768, 427);
    const QUrl lead = picture(QStringLiteral("/lead.jpg"), solidImage(1280, 720), "jpeg");
    // The priority is given by address before the load, and it holds for the reduced picture
    // loaded next.
    loader->prioritizeArticleImages({ lead });
    ASSERT_FALSE(await(loader->image(lead, false, box)).isNull());
    const qint64 oneCover = loader->cachedImage(lead, box).sizeInBytes();
    // The other covers have the same dimensions as the lead, so the loop ends once twice the
    // memory limit has passed through. Without priority the lead, being the oldest, would have
    // been pushed out.
    for (int index = 0; index * oneCover < 2 * ImageLoader::memoryByteLimit; ++index)
        ASSERT_FALSE(await(loader->image(picture(QStringLiteral("/other-%1.jpg").arg(index), solidImage(1280, 720), "jpeg"), false, box)).isNull());

    EXPECT_EQ(loader->cachedImage(lead, box).size(), QSize(768, 432));
}

TEST_F(ImageLoaderTest, FaviconsReachTheDiskOncePerRun)
{
    const QUrl url = picture(QStringLiteral("/favicon.png"), solidImage(32, 32));
    QString file;
    {
        auto loader = startRun();
        EXPECT_EQ(await(loader->favicon(url)).size(), QSize(32, 32));  // as downloaded
        loader->faviconCache()->waitForWrites();
        file = loader->faviconCache()->filePath(url.toString());
        ASSERT_TRUE(QFileInfo::exists(file));
        // Setting the file's time back makes a second write visible as a changed time, even if it
        // came right after the first.
        CacheTestFolder::age(file, 600);
        const QDateTime written = QFileInfo(file).lastModified();

        // Both the load and the lookup are answered from memory and must not write the file again
        // in this run.
        EXPECT_FALSE(await(loader->favicon(url)).isNull());
        EXPECT_FALSE(loader->cachedFavicon(url).isNull());
        loader->faviconCache()->waitForWrites();
        EXPECT_EQ(QFileInfo(file).lastModified(), written);
        EXPECT_EQ(server.requestCount(QStringLiteral("/favicon.png")), 1);
    }
    auto loader = startRun();
    // The size tells the source: the download came as 32 by 32, while the copy on disk was drawn
    // at 64 by 64.
    EXPECT_EQ(await(loader->favicon(url)).size(), QSize(64, 64));
    EXPECT_EQ(loader->cachedFavicon(url).size(), QSize(64, 64));
    EXPECT_EQ(server.requestCount(QStringLiteral("/favicon.png")), 1);
}

TEST_F(ImageLoaderTest, AFaviconLoadedAsAnImageReachesTheDiskWhenFirstLookedUp)
{
    auto loader = startRun();
    const QUrl url = picture(QStringLiteral("/icon.png"), solidImage(16, 16));
    // Loaded as an ordinary image, the picture is only in memory; nothing marks it as a favicon
    // yet.
    await(loader->image(url));
    loader->faviconCache()->waitForWrites();
    const QString file = loader->faviconCache()->filePath(url.toString());
    EXPECT_FALSE(QFileInfo::exists(file));

    // The lookup finds the picture in memory, hence 16 by 16 and not the 64 by 64 of a disk copy,
    // and also queues the write that the wait below completes.
    EXPECT_EQ(loader->cachedFavicon(url).size(), QSize(16, 16));
    loader->faviconCache()->waitForWrites();
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(ImageLoaderTest, LookupsNeverDownload)
{
    // The max-age header allows the HTTP cache to keep the answer and to reuse it in the second
    // run without asking the server.
    server.serve(QStringLiteral("/cached.png"),
        { encoded(solidImage(500, 300)), "image/png", 200, { { "Cache-Control", "max-age=3600" } } });
    const QUrl url = server.url(QStringLiteral("/cached.png"));
    {
        auto loader = startRun(true);
        // The lookups come before the first load, while the picture is on the server alone, so a
        // lookup that downloaded would raise the count.
        EXPECT_TRUE(loader->cachedFavicon(url).isNull());
        EXPECT_TRUE(loader->cachedArticleImage(url).isNull());
        EXPECT_EQ(server.requestCount(QStringLiteral("/cached.png")), 0);
        await(loader->image(url));
    }
    // Only in the HTTP cache: not there for a lookup, but a load needs no request.
    auto loader = startRun(true);
    EXPECT_TRUE(loader->cachedArticleImage(url).isNull());
    EXPECT_FALSE(await(loader->image(url)).isNull());
    EXPECT_EQ(server.requestCount(QStringLiteral("/cached.png")), 1);
}

TEST_F(ImageLoaderTest, AnAnswerThatDoesNotDecodeLeavesTheHttpCache)
{
    const QString path = QStringLiteral("/broken.png");
    // Declares even the bad answer fresh for an hour. If it stayed in the HTTP cache, the second
    // load would get it again and the count would stop at one.
    const QList<std::pair<QByteArray, QByteArray>> cacheable { { "Cache-Control", "max-age=3600" } };
    server.serve(path, { "<html>not a picture</html>", "image/png", 200, cacheable });
    auto loader = startRun(true);
    const QUrl url = server.url(path);
    EXPECT_TRUE(await(loader->image(url)).isNull());

    // Once the service is mended, the next load asks it again instead of the HTTP cache.
    server.serve(path, { encoded(solidImage(12, 12)), "image/png", 200, cacheable });
    EXPECT_EQ(await(loader->image(url)).size(), QSize(12, 12));
    EXPECT_EQ(server.requestCount(path), 2);
}

TEST_F(ImageLoaderTest, TheHttpCacheFoldersAreTheOwnersOnly)
{
    // Two levels deep, so that the folder created on the way to the cache is checked as well.
    const QString root = folder.path(QStringLiteral("app/image-http"));
    // image() works without either disk cache, which leaves only the session's HTTP cache writing
    // here.
    ImageLoader loader(ImageLoader::makeSession(root), nullptr, nullptr);
    server.serve(QStringLiteral("/kept.png"),
        { encoded(solidImage(8, 8)), "image/png", 200, { { "Cache-Control", "max-age=3600" } } });
    // The load makes the HTTP cache store an answer and so create the subfolders to be checked.
    EXPECT_FALSE(await(loader.image(server.url(QStringLiteral("/kept.png")))).isNull());

    QStringList folders { folder.path(QStringLiteral("app")), root };
    QDirIterator below(root, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (below.hasNext())
        folders.append(below.next());
    // More than the two folders named above means that the search found subfolders; otherwise the
    // loop would pass without testing them.
    EXPECT_GT(folders.size(), 2);
    for (const QString& path : folders)
        EXPECT_EQ(CacheTestFolder::mode(path), 0700u) << path.toStdString();
}

// Runs the event loop for about `ms` milliseconds.
void runEventsFor(int ms)
{
    // A zero wait returns without handling a single event, so the first step destroys its loader
    // right after the load was started. A zero timer would still let events through.
    if (ms <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(ImageLoaderTest, AFaviconLoadOutlivesItsLoaderAtEveryStage)
{
    // The loader goes after ever longer waits, spread over the time a whole load takes, so
    // that it dies during the disk read, the download, the decoding and with the write
    // queued. Each load must end, with no image or a whole one: downloaded, the picture
    // reduced to cover the favicon's box; from the disk, as the cache drew it.
    const QUrl stored = picture(QStringLiteral("/big.png"), solidImage(1200, 900));
    // The temporary loader lives to the end of the whole expression, so the load is complete
    // before it goes.
    ASSERT_FALSE(await(startRun()->favicon(stored)).isNull());
    QUrl measured = stored;
    // A new query makes this an unknown favicon, so the time measured includes the download and
    // not just a read from disk.
    measured.setQuery(QStringLiteral("measured"));
    QElapsedTimer clock;
    clock.start();
    ASSERT_FALSE(await(startRun()->favicon(measured)).isNull());
    const int wholeLoadMs = int(clock.elapsed());
    // More fresh addresses than the favicon cache holds would push the stored one out.
    constexpr int steps = 12;
    // The stored picture goes first, before the fresh addresses of the second pass enter the
    // cache.
    for (const bool storedEarlier : { true, false }) {
        for (int step = 0; step < steps; ++step) {
            // The query gives the same file on the server a new favicon address.
            QUrl url = stored;
            if (!storedEarlier)
                url.setQuery(QStringLiteral("n=%1").arg(step));
            auto loader = startRun();
            QCoro::Task<QImage> loading = loader->favicon(url);
            // Waits run from zero to a little over a whole load. If that took 50 ms, the steps
            // would wait 0, 5, 10 and so on, with 50 at step 10 and 55 at step 11.
            runEventsFor(wholeLoadMs * step / (steps - 2));
            loader.reset();
            // The task is awaited only after its loader is gone, so the coroutine has to finish
            // without it.
            const QImage image = await(std::move(loading));
            // Covering a 64 by 64 box scales 1200 by 900 by 64/900, giving 85.3 by 64 and, rounded
            // up, 86 by 64. The disk copy is 64 by 64.
            EXPECT_TRUE(image.isNull() || image.size() == QSize(86, 64) || image.size() == QSize(64, 64))
                << "step " << step;
        }
    }
}

TEST_F(ImageLoaderTest, AFaviconLoadEndsWhenItsLoaderGoesDuringAStalledDownload)
{
    // Accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QUrl url(QStringLiteral("http://127.0.0.1/stalled.png"));
    url.setPort(silent.serverPort());
    // Uses a plain session because the recording one would send the request to the fixture's
    // server, which answers.
    auto loader = std::make_unique<ImageLoader>(std::make_unique<QNetworkAccessManager>(),
        std::make_unique<FaviconCache>(folder.path(QStringLiteral("favicons")), 16), nullptr);
    QCoro::Task<QImage> loading = loader->favicon(url);
    // Once the connection is there the load is in its download, the stage this test is about;
    // without the wait the loader could go before that.
    ASSERT_TRUE(testing_support::waitUntil([&] { return silent.hasPendingConnections(); }));
    loader.reset();
    EXPECT_TRUE(await(std::move(loading)).isNull());
}

TEST(ImageLoaderResolve, MakesAbsoluteAddresses)
{
    struct Case {
        QString address;
        QString base;
        std::optional<QString> expected;
    };
    // A relative address replaces the last segment of the base path, so img/x.png against /post/1
    // becomes /post/img/x.png. With an unusable base the address comes back as given, even if
    // relative; an empty or malformed address gives nothing.
    const Case cases[] = {
        { QString(), QStringLiteral("https://a.example/post/1"), std::nullopt },
        { QStringLiteral("/favicon.ico"), QStringLiteral("https://a.example/post/1"), QStringLiteral("https://a.example/favicon.ico") },
        { QStringLiteral("img/x.png"), QStringLiteral("https://a.example/post/1"), QStringLiteral("https://a.example/post/img/x.png") },
        { QStringLiteral("//cdn.example/x.png"), QStringLiteral("https://a.example/"), QStringLiteral("https://cdn.example/x.png") },
        { QStringLiteral("https://b.example/x.png"), QStringLiteral("https://a.example/"), QStringLiteral("https://b.example/x.png") },
        { QStringLiteral("https://b.example/x.png"), QString(), QStringLiteral("https://b.example/x.png") },
        { QStringLiteral("img/x.png"), QStringLiteral("http://[broken"), QStringLiteral("img/x.png") },
        { QStringLiteral("http://[broken"), QString(), std::nullopt },
    };
    for (const Case& c : cases) {
        const auto resolved = ImageLoader::resolve(c.address, c.base);
        // Stops the test on a mismatch, so that the expected value read below is known to exist.
        ASSERT_EQ(resolved.has_value(), c.expected.has_value()) << c.address.toStdString();
        if (resolved) {
            EXPECT_EQ(resolved->toString(), *c.expected) << c.address.toStdString();
        }
    }
}

} // namespace
