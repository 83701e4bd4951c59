#pragma once

#include <QByteArray>
#include <QFuture>
#include <QNetworkRequest>
#include <QThread>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// The image loader's HTTP session on a thread of its own, so that setting up requests, taking
// in bodies and writing the session's disk cache never cost the GUI thread a frame. Hands back
// whole bodies.
class ImageFetcher {
public:
    // Sets up the request for an address; runs on the fetcher's thread.
    using RequestFor = std::function<QNetworkRequest(const QUrl& url)>;

    // Takes `session` over (it must have no parent) and moves it to the fetcher's thread.
    // Bodies over `byteLimit` bytes are cut off and count as failures.
    ImageFetcher(std::unique_ptr<QNetworkAccessManager> session, RequestFor requestFor, qint64 byteLimit);
    // Stops the thread; fetches still running end as failures.
    ~ImageFetcher();

    ImageFetcher(const ImageFetcher&) = delete;
    ImageFetcher& operator=(const ImageFetcher&) = delete;

    // The body of a GET of the request for `url`, or absent after a transport error, a
    // time-out or a status outside 200 to 299. Any thread; a coroutine awaiting it resumes on
    // its own thread.
    QFuture<std::optional<QByteArray>> fetch(const QUrl& url);
    // Drops the answer for `url` from the session's cache, before any fetch asked for later.
    // Any thread.
    void forget(const QUrl& url);

private:
    QThread m_thread;
    QNetworkAccessManager* m_session;  // lives on m_thread and is deleted there
    RequestFor m_requestFor;
    qint64 m_byteLimit;
};
