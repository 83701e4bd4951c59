#include "Support/ImageLoader.h"

#include "Support/ArticleImageCache.h"
#include "Support/CacheFolder.h"
#include "Support/FaviconCache.h"
#include "Support/ImageFetcher.h"
#include "Support/ImageRequest.h"
#include "Support/ImageDecoder.h"
#include "Support/PrivateFiles.h"
#include "Support/RunInBackground.h"

#include <QCoro/QCoroFuture>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QPointer>
#include <QPromise>

namespace {
// Favicons are decoded no larger than the disk cache renders them: a small file claiming a
// huge picture costs no more than a real favicon.
const QSize faviconBox(FaviconCache::side, FaviconCache::side);

// A favicon address may also have been loaded whole as an image of its own.
std::optional<QImage> faviconIn(ImageMemoryCache& memory, const QUrl& url)
{
    if (auto hit = memory.object({ url, faviconBox }))
        return hit;
    return memory.object({ url, {} });
}

QString cacheKey(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

// Runs a download to its end and hands the result to everyone waiting for that address.
QCoro::Task<void> settle(QCoro::Task<QImage> download, std::shared_ptr<QPromise<QImage>> promise)
{
    promise->addResult(co_await std::move(download));
    promise->finish();
}
} // namespace

ImageLoader& ImageLoader::shared()
{
    // Lives as long as the application object: its network thread must stop before the
    // application tears down what that thread uses (the TLS backends among them).
    static ImageLoader* loader = nullptr;
    if (!loader) {
        loader = new ImageLoader(nullptr, std::make_unique<FaviconCache>(std::nullopt, 512),
            std::make_unique<ArticleImageCache>(std::nullopt, 96, 64 * 1024 * 1024));
        qAddPostRoutine([] {
            delete loader;
            loader = nullptr;
        });
    }
    return *loader;
}

std::unique_ptr<QNetworkAccessManager> ImageLoader::makeSession(const QString& httpCacheFolder)
{
    auto session = std::make_unique<QNetworkAccessManager>();
    if (PrivateFiles::makeFolder(httpCacheFolder)) {
        auto* cache = new QNetworkDiskCache(session.get());
        cache->setCacheDirectory(httpCacheFolder);
        // The cache makes its subfolders readable by everyone; the pictures are the user's.
        PrivateFiles::closeSubfolders(httpCacheFolder);
        cache->setMaximumCacheSize(httpCacheBytes);
        session->setCache(cache);
    }
    return session;
}

ImageLoader::ImageLoader(std::unique_ptr<QNetworkAccessManager> session, std::unique_ptr<FaviconCache> faviconCache,
    std::unique_ptr<ArticleImageCache> articleCache, QObject* parent)
    : QObject(parent)
    , m_memory(memoryCountLimit, memoryByteLimit)
    , m_faviconCache(std::move(faviconCache))
    , m_articleCache(std::move(articleCache))
{
    if (!session)
        session = makeSession(cacheFolder(QStringLiteral("image-http")));
    m_fetcher = std::make_unique<ImageFetcher>(
        std::move(session), &ImageRequest::make, downloadByteLimit);
}

ImageLoader::~ImageLoader() = default;

std::optional<QUrl> ImageLoader::resolve(const QString& address, const QString& base)
{
    if (address.isEmpty())
        return std::nullopt;
    const QUrl relative(address, QUrl::StrictMode);
    if (!base.isEmpty()) {
        const QUrl baseURL(base, QUrl::StrictMode);
        if (baseURL.isValid() && relative.isValid())
            return baseURL.resolved(relative);
    }
    if (!relative.isValid())
        return std::nullopt;
    return relative;
}

QCoro::Task<QImage> ImageLoader::image(QUrl url, bool cacheArticle, QSize cover)
{
    const Key key { url, cover };
    if (auto hit = m_memory.object(key))
        co_return *hit;
    // Testing and registering the download happen without a suspension in between, so two
    // callers never start two downloads of one address at one size.
    QFuture<QImage> flight = m_inFlight.value(key);
    if (!m_inFlight.contains(key))
        flight = startDownload(key, cacheArticle);
    co_return co_await flight;
}

QImage ImageLoader::cachedImage(const QUrl& url, QSize cover)
{
    return m_memory.object({ url, cover }).value_or(QImage());
}

QFuture<void> ImageLoader::startTurn()
{
    auto waiting = std::make_shared<QPromise<void>>();
    waiting->start();
    m_waitingLoads.push_back(waiting);
    if (!std::exchange(m_batchQueued, true))
        QMetaObject::invokeMethod(this, &ImageLoader::startWaitingLoads, Qt::QueuedConnection);
    return waiting->future();
}

void ImageLoader::startWaitingLoads()
{
    // Events posted now are delivered in the next turn: each batch gets a turn of its own.
    for (int started = 0; started < startsPerTurn && !m_waitingLoads.empty(); ++started) {
        m_waitingLoads.front()->finish();
        m_waitingLoads.pop_front();
    }
    m_batchQueued = !m_waitingLoads.empty();
    if (m_batchQueued)
        QMetaObject::invokeMethod(this, &ImageLoader::startWaitingLoads, Qt::QueuedConnection);
}

QFuture<QImage> ImageLoader::startDownload(const Key& key, bool cacheArticle)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    QFuture<QImage> future = promise->future();
    m_inFlight.insert(key, future);
    settle(fetch(key, cacheArticle), promise);
    return future;
}

QCoro::Task<QImage> ImageLoader::fetch(Key key, bool cacheArticle)
{
    QPointer<ImageLoader> self(this);
    // Awaitables are named before they are awaited: GCC 12 destroys temporaries of a co_await
    // expression twice.
    QCoro::Task<QImage> downloading = download(self, key, cacheArticle);
    QImage image = co_await downloading;
    if (self) {
        self->m_inFlight.remove(key);
        if (!image.isNull())
            self->m_memory.insert(key, image);
    }
    co_return image;
}

QCoro::Task<QImage> ImageLoader::download(QPointer<ImageLoader> loader, Key key, bool cacheArticle)
{
    const QUrl& url = key.url;
    if (!ImageRequest::isFetchable(url))
        co_return QImage();
    QFuture<void> turn = loader->startTurn();
    co_await turn;
    if (!loader)
        co_return QImage();
    if (ArticleImageCache* disk = loader->m_articleCache.get()) {
        QFuture<QImage> reading = disk->imageInBackground(cacheKey(url), key.size);
        QImage stored = co_await reading;
        if (!stored.isNull() || !loader)
            co_return stored;
    }
    QFuture<std::optional<QByteArray>> fetching = loader->m_fetcher->fetch(url);
    const std::optional<QByteArray> body = co_await fetching;
    if (!loader || !body)
        co_return QImage();
    const QByteArray bytes = *body;
    QFuture<QImage> decoding
        = runInBackground(loader->m_decoders, [bytes, cover = key.size] { return ImageDecoder::covering(bytes, cover); });
    QImage decoded = co_await decoding;
    if (!loader)
        co_return QImage();
    if (decoded.isNull()) {
        // Served from the HTTP cache, a broken answer would stay broken until it expired.
        loader->m_fetcher->forget(url);
        co_return QImage();
    }
    if (cacheArticle && loader->m_articleCache && decoded.width() >= articleMinWidth && decoded.height() >= articleMinHeight)
        loader->m_articleCache->save(bytes, cacheKey(url));
    co_return decoded;
}

QCoro::Task<QImage> ImageLoader::favicon(QUrl url)
{
    QPointer<ImageLoader> self(this);
    if (auto hit = faviconIn(m_memory, url)) {
        rememberFavicon(url, *hit);
        co_return *hit;
    }
    // The disk read runs on the cache's queue, so that many favicons can load without
    // holding up the GUI thread.
    if (m_faviconCache) {
        QFuture<void> turn = startTurn();
        co_await turn;
        if (!self)
            co_return QImage();
        QFuture<QImage> reading = m_faviconCache->imageInBackground(cacheKey(url), faviconBox);
        QImage stored = co_await reading;
        if (!self)
            co_return stored;
        if (!stored.isNull()) {
            m_memory.insert({ url, faviconBox }, stored);
            m_savedFavicons.insert(url);
            co_return stored;
        }
    }
    QCoro::Task<QImage> loading = image(url, false, faviconBox);
    QImage downloaded = co_await loading;
    if (self && !downloaded.isNull())
        rememberFavicon(url, downloaded);
    co_return downloaded;
}

QImage ImageLoader::cachedFavicon(const QUrl& url)
{
    if (auto hit = faviconIn(m_memory, url)) {
        rememberFavicon(url, *hit);
        return *hit;
    }
    if (!m_faviconCache)
        return QImage();
    QImage stored = m_faviconCache->image(cacheKey(url), faviconBox);
    if (!stored.isNull()) {
        m_memory.insert({ url, faviconBox }, stored);
        m_savedFavicons.insert(url);
    }
    return stored;
}

QImage ImageLoader::cachedArticleImage(const QUrl& url, QSize cover)
{
    if (QImage hit = cachedImage(url, cover); !hit.isNull())
        return hit;
    if (!m_articleCache)
        return QImage();
    QImage stored = m_articleCache->image(cacheKey(url), cover);
    if (!stored.isNull())
        m_memory.insert({ url, cover }, stored);
    return stored;
}

void ImageLoader::restoreArticleImages(const QList<std::pair<QUrl, QSize>>& covers)
{
    if (!m_articleCache)
        return;
    QList<Key> missing;
    for (const auto& [url, cover] : covers) {
        const Key key { url, cover };
        if (!m_memory.object(key) && !missing.contains(key))
            missing.append(key);
    }
    if (missing.isEmpty())
        return;
    // The first is read on this thread, which waits anyway, the others meanwhile on Qt's pool.
    // Waited for on purpose: the caller shows them next.
    std::vector<QFuture<QImage>> others;
    for (qsizetype index = 1; index < missing.size(); ++index) {
        others.push_back(runInBackground(*QThreadPool::globalInstance(),
            [cache = m_articleCache.get(), key = missing[index]] { return cache->image(cacheKey(key.url), key.size); }));
    }
    cachedArticleImage(missing.first().url, missing.first().size);
    for (qsizetype index = 1; index < missing.size(); ++index) {
        QFuture<QImage>& other = others[size_t(index - 1)];
        other.waitForFinished();
        if (!other.result().isNull())
            m_memory.insert(missing[index], other.result());
    }
}

void ImageLoader::prioritizeArticleImages(const QList<QUrl>& urls)
{
    m_memory.setLeadURLs(QSet<QUrl>(urls.begin(), urls.end()));
    if (!m_articleCache)
        return;
    QStringList keys;
    for (const QUrl& url : urls)
        keys.append(cacheKey(url));
    m_articleCache->prioritize(keys);
}

void ImageLoader::rememberFavicon(const QUrl& url, const QImage& image)
{
    // Each favicon reaches the disk once per run, whichever road brought it into memory.
    if (m_savedFavicons.contains(url))
        return;
    m_savedFavicons.insert(url);
    if (m_faviconCache)
        m_faviconCache->save(image, cacheKey(url));
}
