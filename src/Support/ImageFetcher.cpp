#include "Support/ImageFetcher.h"

#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>

ImageFetcher::ImageFetcher(std::unique_ptr<QNetworkAccessManager> session, RequestFor requestFor, qint64 byteLimit)
    : m_session(session.release())
    , m_requestFor(std::move(requestFor))
    , m_byteLimit(byteLimit)
{
    m_thread.setObjectName(QStringLiteral("image-fetcher"));
    m_session->moveToThread(&m_thread);
    // The session and its replies go with the thread's end, on the thread itself.
    QObject::connect(&m_thread, &QThread::finished, m_session, &QObject::deleteLater);
    m_thread.start();
}

ImageFetcher::~ImageFetcher()
{
    m_thread.quit();
    m_thread.wait();
}

QFuture<std::optional<QByteArray>> ImageFetcher::fetch(const QUrl& url)
{
    using Body = std::optional<QByteArray>;
    auto promise = std::make_shared<QPromise<Body>>();
    promise->start();
    QFuture<Body> future = promise->future();
    QMetaObject::invokeMethod(m_session, [session = m_session, requestFor = m_requestFor, url, promise, limit = m_byteLimit] {
        QNetworkReply* reply = session->get(requestFor(url));
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit](qint64 received, qint64 total) {
            if (received > limit || total > limit)
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, limit] {
            reply->deleteLater();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // The progress check misses a body whose last part arrives with the end of the
            // reply: an abort then comes too late, so the size is checked again here.
            const bool succeeded = reply->error() == QNetworkReply::NoError && status.isValid() && status.toInt() >= 200
                && status.toInt() <= 299 && reply->bytesAvailable() <= limit;
            promise->addResult(succeeded ? Body(reply->readAll()) : Body());
            promise->finish();
        });
    });
    // A promise dropped unfinished, with its reply or its queued start when the thread stops,
    // cancels the future: that is a failure too.
    return future.onCanceled([] { return Body(); });
}

void ImageFetcher::forget(const QUrl& url)
{
    QMetaObject::invokeMethod(m_session, [session = m_session, requestFor = m_requestFor, url] {
        if (QAbstractNetworkCache* cache = session->cache())
            cache->remove(requestFor(url).url());
    });
}
