/*
 * Downloads a page over HTTP and turns the reply into decoded text plus a final address, or into
 * an exception. fetch() checks the address before sending; handlers on the reply then vet
 * redirects and watch the size while data arrives, noting in a shared struct why they aborted.
 * After the wait the outcome is sorted in a fixed order: size, redirect, HTTP status, network
 * error. The body is decoded only once these have passed.
 */
#include "Reader/PublisherPageFetcher.h"

#include "Networking/TransportError.h"
#include "Reader/ExtractionError.h"
#include "Reader/PageCharset.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <memory>

namespace {
const QByteArray userAgent = QByteArrayLiteral("Quenlark/1.0 (Mozilla/5.0 compatible; QuenlarkBot/1.0)");

// Publisher pages are read anonymously: cookies they set are dropped and none are sent.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

TransportError refused(const QString& description)
{
    return TransportError(QNetworkReply::ProtocolUnknownError, description);
}

// The final address, with the requested fragment when the final one has none.
QUrl pageAddress(const QUrl& requested, const QUrl& final)
{
    QUrl address = final.isValid() && !final.isEmpty() ? final : requested;
    if (!address.hasFragment() && requested.hasFragment()) {
        QUrl withFragment = address;
        // A request for "/a#s2" that ends at "/b" gives "/b#s2". The fragment is read and set in
        // encoded form, so its percent escapes are not escaped a second time.
        withFragment.setFragment(requested.fragment(QUrl::FullyEncoded), QUrl::TolerantMode);
        if (withFragment.isValid())
            address = withFragment;
    }
    return address;
}
} // namespace

PublisherPageFetcher::PublisherPageFetcher()
{
    // The manager takes ownership of the jar.
    m_network.setCookieJar(new NoCookies(&m_network));
}

QCoro::Task<PublisherPage> PublisherPageFetcher::fetch(QUrl address)
{
    if (!isWebAddress(address))
        throw refused(QStringLiteral("Only web pages can be read"));
    QNetworkRequest request(address);
    request.setRawHeader("User-Agent", userAgent);
    request.setTransferTimeout(timeLimitMs);
    // Under this policy a redirect waits until redirectAllowed() is emitted, which the handler
    // below does only for web addresses.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

    // Deletion is deferred because the coroutine can resume from within one of the reply's own
    // signals.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(m_network.get(request),
        [](QNetworkReply* r) { r->deleteLater(); });
    QNetworkReply* raw = reply.get();
    // Shared with the reply's handlers, which may outlive this frame until the reply is gone.
    struct Refusals {
        bool redirect = false;
        bool size = false;
    };
    auto refusals = std::make_shared<Refusals>();
    // abort() finishes the reply, so the wait below ends; the flag then tells a refused redirect
    // from a network failure.
    QObject::connect(raw, &QNetworkReply::redirected, raw, [raw, refusals](const QUrl& target) {
        if (isWebAddress(target)) {
            Q_EMIT raw->redirectAllowed();
            return;
        }
        refusals->redirect = true;
        raw->abort();
    });
    // The total is the announced length, or -1 when unknown. A page that announces too much is
    // dropped at the first report, and the received count catches the others.
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw, refusals](qint64 received, qint64 total) {
        if (received > byteLimit || total > byteLimit) {
            refusals->size = true;
            raw->abort();
        }
    });
    co_await raw;

    // The progress check can miss a body whose last part comes with the end of the reply.
    if (refusals->size || raw->bytesAvailable() > byteLimit)
        throw TransportError(QNetworkReply::UnknownContentError, QStringLiteral("The page is larger than 8 MiB"));
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The network layer itself declines redirects to other kinds of address, ending with the
    // redirect as the answer.
    const bool unfollowedRedirect = status.isValid() && status.toInt() >= 300 && status.toInt() <= 399;
    if (refusals->redirect || unfollowedRedirect)
        throw refused(QStringLiteral("The page redirected to an address that is not a web page"));
    // Tested before the reply's error, because Qt also reports statuses such as 404 as errors. In
    // the other order a 404 would become a transport error instead of a failed navigation.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        throw ExtractionError::navigationFailed(ExtractionError::noArticleText());
    if (raw->error() != QNetworkReply::NoError)
        throw TransportError(raw->error(), raw->errorString());
    // Without a status there was no HTTP answer to judge, so the absence of an error is not enough
    // to accept the body.
    if (!status.isValid())
        throw ExtractionError::navigationFailed(ExtractionError::noArticleText());
    co_return PublisherPage { PageCharset::decode(raw->readAll(), raw->rawHeader("Content-Type")),
        pageAddress(address, raw->url()) };
}
