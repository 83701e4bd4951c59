/*
 * Fetches showcase pages and pictures through two separate sessions, each with its own network
 * manager, request builder and size limit. Callers share one instance, which is created at first
 * use and destroyed together with the application object.
 */
#include "UI/SignIn/ShowcaseNetwork.h"

#include "Support/ImageRequest.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

namespace {
QNetworkRequest showcasePageRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(ShowcaseNetwork::pageTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Quenlark/1.0 (Linux)"));
    // Manual here means that cookies are neither sent nor stored and that cached credentials are
    // not reused.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // A redirect to another scheme, host or port ends the request as an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}
} // namespace

ShowcaseNetwork& ShowcaseNetwork::shared()
{
    // Its threads must stop before the application tears down what they use.
    static ShowcaseNetwork* network = nullptr;
    if (!network) {
        network = new ShowcaseNetwork;
        // Post routines run while QCoreApplication is being destroyed; an ordinary static object
        // would live on past that.
        qAddPostRoutine([] {
            delete network;
            network = nullptr;
        });
    }
    return *network;
}

ShowcaseNetwork::ShowcaseNetwork()
    : m_pages(std::make_unique<QNetworkAccessManager>(), &showcasePageRequest, pageByteLimit)
    , m_images(std::make_unique<QNetworkAccessManager>(), &ImageRequest::make, imageByteLimit)
{
}

QFuture<std::optional<QByteArray>> ShowcaseNetwork::page(const QUrl& url)
{
    return m_pages.fetch(url);
}

QFuture<std::optional<QByteArray>> ShowcaseNetwork::image(const QUrl& url)
{
    return m_images.fetch(url);
}
