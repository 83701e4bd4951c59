/*
 * Serves pictures by URL from memory, then from the stored file, then by download. Callers that
 * ask while a load is running wait on the same future. Reading and decoding are handed to a pool
 * of at most two threads.
 */
#include "UI/SignIn/SignInShowcaseImages.h"

#include "Support/ImageDecoder.h"
#include "Support/RunInBackground.h"
#include "UI/SignIn/ShowcaseAssets.h"
#include "UI/SignIn/ShowcaseCache.h"
#include "UI/SignIn/ShowcaseNetwork.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QPromise>
#include <memory>

namespace {
// A stored picture is small; anything larger is no file of ours.
constexpr qint64 showcaseAssetByteLimit = 4 * 1024 * 1024;

// Turns a single task into a future that several callers can await. The shared pointer keeps the
// promise alive until the load has ended.
QCoro::Task<void> showcaseImageSettle(QCoro::Task<QImage> loading, std::shared_ptr<QPromise<QImage>> promise)
{
    promise->addResult(co_await loading);
    promise->finish();
}
} // namespace

SignInShowcaseImages& SignInShowcaseImages::shared()
{
    static SignInShowcaseImages images(ShowcaseCache::defaultDirectory(), ShowcaseNetwork::shared());
    return images;
}

SignInShowcaseImages::SignInShowcaseImages(QString directory, ShowcaseNetwork& network)
    : m_directory(std::move(directory))
    , m_network(network)
    , m_memory(memoryCountLimit, memoryByteLimit)
{
    m_readers.setMaxThreadCount(2);
}

QImage SignInShowcaseImages::cachedImage(const QUrl& url)
{
    return m_memory.object({ url, {} }).value_or(QImage());
}

QCoro::Task<QImage> SignInShowcaseImages::image(QUrl url, int pixels)
{
    if (auto hit = m_memory.object({ url, {} }))
        co_return *hit;
    // Testing and registering the load happen without a suspension in between.
    QFuture<QImage> flight = m_inFlight.value(url);
    // The URL alone is the key, so a caller joining a running load gets the picture at the first
    // caller's `pixels`.
    if (!m_inFlight.contains(url)) {
        auto promise = std::make_shared<QPromise<QImage>>();
        promise->start();
        flight = promise->future();
        // Registered before the load starts: a load that finished without suspending would
        // otherwise remove its entry first and leave a stale one behind.
        m_inFlight.insert(url, flight);
        showcaseImageSettle(load(url, pixels), promise);
    }
    co_return co_await flight;
}

QCoro::Task<QImage> SignInShowcaseImages::load(QUrl url, int pixels)
{
    QFuture<QImage> reading = readStored(url);
    QImage image = co_await reading;
    if (image.isNull()) {
        QCoro::Task<void> downloading = ShowcaseAssets::download(url, pixels, m_directory, m_network);
        co_await downloading;
        // The download's outcome shows only in this second read; a null image is not remembered,
        // so the next request loads again.
        QFuture<QImage> rereading = readStored(url);
        image = co_await rereading;
    }
    m_inFlight.remove(url);
    if (!image.isNull())
        m_memory.insert({ url, {} }, image);
    co_return image;
}

QFuture<QImage> SignInShowcaseImages::readStored(const QUrl& url)
{
    // The path is worked out before the hand-over, so the job does not touch this object.
    return runInBackground(m_readers, [path = ShowcaseCache::assetPath(url, m_directory)] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > showcaseAssetByteLimit)
            return QImage();
        return ImageDecoder::decode(file.readAll());
    });
}
