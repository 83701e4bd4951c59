#pragma once

#include "Support/ImageMemoryCache.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPromise>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <QUrl>
#include <deque>
#include <memory>
#include <optional>

class ArticleImageCache;
class FaviconCache;
class ImageFetcher;
class QNetworkAccessManager;

// The pictures of the interface that live on the web: favicons, article images, avatars.
// Holds decoded images in memory, downloads each address at most once at a time through an
// HTTP session of its own, and ties in the favicon and article-image disk caches. Never
// reports an error: a failure gives a null image and is not remembered. GUI thread only;
// the HTTP session runs on a thread of its own and decoding on worker threads. Loads start a
// few at a time, one batch per turn of the event loop, so that a view asking for hundreds of
// pictures at once never holds up the GUI thread for a frame.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    static constexpr int memoryCountLimit = 400;
    // Views hold what they show; memory keeps a screenful or two more, so that scrolling back
    // finds them without decoding again.
    static constexpr qint64 memoryByteLimit = 8 * 1024 * 1024;
    // Larger downloads are cut off and count as failures.
    static constexpr qint64 downloadByteLimit = 20 * 1024 * 1024;
    static constexpr qint64 httpCacheBytes = 128 * 1024 * 1024;
    static constexpr int articleMinWidth = 400;
    static constexpr int articleMinHeight = 200;
    // Loads that start in one turn of the event loop; the others wait for later turns.
    static constexpr int startsPerTurn = 8;

    // The loader of the whole program, with its disk caches in their default folders; it goes
    // with the application object.
    static ImageLoader& shared();

    // `session` absent: the loader builds its own, with a disk HTTP cache whose responses
    // are preferred to the network. A given session must have no parent: it moves to the
    // loader's network thread. Absent caches are never read or written.
    ImageLoader(std::unique_ptr<QNetworkAccessManager> session, std::unique_ptr<FaviconCache> faviconCache,
        std::unique_ptr<ArticleImageCache> articleCache, QObject* parent = nullptr);
    ~ImageLoader() override;

    // A session with a disk HTTP cache in `httpCacheFolder` (it and its subfolders private; no
    // cache when that fails).
    static std::unique_ptr<QNetworkAccessManager> makeSession(const QString& httpCacheFolder);

    // An absolute address from text the service sent, relative to `base` when that parses;
    // absent for empty text or text that does not parse.
    static std::optional<QUrl> resolve(const QString& address, const QString& base = QString());

    // The image at `url`, or a null image. With a `cover` size, the picture is decoded reduced
    // to just cover that many pixels (ImageDecoder::covering), and memory keeps each size asked
    // for apart; without, as it came. With `cacheArticle`, a downloaded picture of at least 400
    // by 200 pixels as loaded is also stored in the article image cache.
    QCoro::Task<QImage> image(QUrl url, bool cacheArticle = false, QSize cover = QSize());
    // Like image(), but first from and afterwards into the favicon disk cache.
    QCoro::Task<QImage> favicon(QUrl url);
    // What memory holds at once; never reads a disk cache or downloads.
    QImage cachedImage(const QUrl& url, QSize cover = QSize());
    // What memory or the favicon disk cache holds at once; never downloads.
    QImage cachedFavicon(const QUrl& url);
    // What memory or the article image disk cache holds at once; never downloads.
    QImage cachedArticleImage(const QUrl& url, QSize cover = QSize());

    // Brings the pictures of `covers` (an address and the size to cover) that memory lacks from
    // the article image disk cache into memory, decoding them side by side, and returns when
    // they are there: the cachedArticleImage() calls that follow then find them at once.
    void restoreArticleImages(const QList<std::pair<QUrl, QSize>>& covers);

    // Makes the pictures of `urls` the lead article images: the last to leave memory and the
    // article image disk cache.
    void prioritizeArticleImages(const QList<QUrl>& urls);

    FaviconCache* faviconCache() const { return m_faviconCache.get(); }
    ArticleImageCache* articleCache() const { return m_articleCache.get(); }

private:
    // Finishes when the load that asks may start: in this turn's batch or a later one. Dropped
    // unfinished when the loader goes.
    QFuture<void> startTurn();
    void startWaitingLoads();
    using Key = ImageMemoryCache::Key;
    QFuture<QImage> startDownload(const Key& key, bool cacheArticle);
    QCoro::Task<QImage> fetch(Key key, bool cacheArticle);
    // Disk, then network; `loader` may die at any suspension.
    static QCoro::Task<QImage> download(QPointer<ImageLoader> loader, Key key, bool cacheArticle);
    void rememberFavicon(const QUrl& url, const QImage& image);

    ImageMemoryCache m_memory;
    QHash<Key, QFuture<QImage>> m_inFlight;
    std::unique_ptr<ImageFetcher> m_fetcher;
    std::unique_ptr<FaviconCache> m_faviconCache;
    std::unique_ptr<ArticleImageCache> m_articleCache;
    QSet<QUrl> m_savedFavicons;
    std::deque<std::shared_ptr<QPromise<void>>> m_waitingLoads;
    bool m_batchQueued = false;
    QThreadPool m_decoders;
};
