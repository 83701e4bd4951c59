/*
 * Decides which picture addresses may be fetched and builds the request for them. The rewritten
 * address is also the one ImageFetcher::forget() looks up in the HTTP cache, so make() has to give
 * the same address for the same input each time.
 */
#include "Support/ImageRequest.h"

#include "Support/URLPolicy.h"

bool ImageRequest::isFetchable(const QUrl& url)
{
    return url.scheme() == u"http" || url.scheme() == u"https";
}

QUrl ImageRequest::wireAddress(QUrl url)
{
    if (url.scheme() == u"http" && !URLPolicy::isLoopback(url))
        url.setScheme(QStringLiteral("https"));
    return url;
}

QNetworkRequest ImageRequest::make(const QUrl& url)
{
    QNetworkRequest request(wireAddress(url));
    // The limit is on a transfer standing still, not on its whole length.
    request.setTransferTimeout(timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Quenlark/1.0 (Linux)"));
    // A cached response wins over the network; image requests carry no credentials.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}
