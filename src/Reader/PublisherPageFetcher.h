#pragma once

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

// A publisher's page as the reader script reads it: its text, and the address it came from.
struct PublisherPage {
    QString html;
    QUrl address;
};

// Fetches publisher pages for extraction, as an anonymous reader would: http and https only
// (redirects included), no cookies kept or sent, no credentials, at most 8 MiB, 10 seconds.
class PublisherPageFetcher {
public:
    static constexpr qint64 byteLimit = 8 * 1024 * 1024;
    static constexpr int timeLimitMs = 10000;

    PublisherPageFetcher();

    // The page at `address`, decoded in the character set it declares. Its address is the one
    // reached after redirects, keeping the requested fragment when that one has none. Throws
    // TransportError when no acceptable answer arrived (also for a refused address or redirect
    // and a body over the limit) and ExtractionError::navigationFailed for a status outside
    // 200 to 299.
    QCoro::Task<PublisherPage> fetch(QUrl address);

private:
    QNetworkAccessManager m_network;
};
