// Feeds arbitrary addresses to the readers of links from outside: the video links of articles
// and the sign-in callbacks the browser hands the application, read as the single-instance
// socket and the command line read them. Refusing an address is the expected outcome of most
// inputs; a crash, another exception or undefined behaviour is a fault.
#include "Auth/OAuthClient.h"
#include "Auth/OAuthError.h"
#include "Platform/CallbackRouter.h"
#include "Support/YouTubeVideo.h"

#include <QUrl>
#include <cstddef>
#include <cstdint>

namespace {

void readCallback(const QUrl& url)
{
    static const CallbackRouter router(QStringLiteral("quenlark"));
    if (!router.accepts(url))
        return;
    try {
        (void)OAuthClient::codeFromCallback(url, QStringLiteral("expected-state"));
    } catch (const OAuthError&) {
    }
}

void read(const QUrl& url)
{
    (void)YouTubeVideo::embedURL(url);
    readCallback(url);
    (void)OAuthClient::signUpURL(url, QUrl(QStringLiteral("https://auth.example.com")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    read(QUrl::fromEncoded(bytes, QUrl::StrictMode));
    read(QUrl(QString::fromUtf8(bytes), QUrl::StrictMode));
    read(QUrl(QString::fromUtf8(bytes)));
    return 0;
}
