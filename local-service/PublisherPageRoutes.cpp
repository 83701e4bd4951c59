/*
 * Serves a fixed set of GET pages under /demo-pages whose encodings, redirects and size differ
 * from page to page. addTo() hands the router one lambda per page; the lambdas capture nothing and
 * build their reply anew for each request, so requests share no state. page() and redirect() make
 * the two kinds of reply, and article() wraps a paragraph in the same small HTML document.
 */
#include "PublisherPageRoutes.h"

#include "Router.h"

#include <QUrl>

namespace {
ServiceReply page(QByteArray contentType, QByteArray body)
{
    return ServiceReply { .status = 200, .contentType = std::move(contentType), .headers = {}, .body = std::move(body) };
}

ServiceReply redirect(const QString& location)
{
    return ServiceReply::redirect(QUrl(location));
}

// The bytes go in unconverted, so the caller decides the encoding; the markup around them is plain
// ASCII.
QByteArray article(const QByteArray& head, const QByteArray& paragraph)
{
    return "<!DOCTYPE html><html><head>" + head + "<title>Demo page</title></head><body><article><h1>Demo page</h1><p>"
        + paragraph + "</p></article></body></html>";
}
} // namespace

void PublisherPageRoutes::addTo(Router& router)
{
    const auto get = [&router](const char* path, Router::Handler handler) {
        router.add(QStringLiteral("GET"), QLatin1String("/demo-pages/") + QLatin1String(path), std::move(handler));
    };
    // "Café “quoted” – naïve", in Windows-1252.
    get("windows-1252", [](const ServiceRequest&) {
        return page("text/html; charset=windows-1252", article("", "Caf\xE9 \x93quoted\x94 \x96 na\xEFve"));
    });
    // "日本語のページ", in Shift_JIS.
    get("shift-jis", [](const ServiceRequest&) {
        return page("text/html", article("<meta charset=\"Shift_JIS\">", "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x79\x81\x5B\x83\x57"));
    });
    // UTF-16 with its byte order mark, which wins over the header's claim.
    get("utf-16", [](const ServiceRequest&) {
        // The literal is split before the "e" because a hex escape takes in every hex digit that
        // follows it.
        const QString text = QString::fromUtf8(article("", "Gr\xC3\xBC\xC3\x9F" "e aus UTF-16"));
        QByteArray body("\xFF\xFE", 2);
        // size() counts 16-bit units, so the byte length is twice that. utf16() gives them in the
        // machine's own byte order, which has to be little-endian to agree with the mark.
        body.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return page("text/html; charset=windows-1252", body);
    });
    get("undeclared", [](const ServiceRequest&) {
        return page("text/html", article("", "Caf\xE9 au lait"));
    });
    get("article", [](const ServiceRequest&) {
        return page("text/html; charset=utf-8", article("", "The article that the redirects lead to."));
    });
    get("moved", [](const ServiceRequest&) {
        ServiceReply reply = redirect(QStringLiteral("/demo-pages/article"));
        reply.headers.append(qMakePair(QByteArray("Set-Cookie"), QByteArray("visitor=demo; Path=/")));
        return reply;
    });
    get("moved-with-fragment", [](const ServiceRequest&) { return redirect(QStringLiteral("/demo-pages/article#own")); });
    get("to-file", [](const ServiceRequest&) { return redirect(QStringLiteral("file:///etc/hostname")); });
    get("large", [](const ServiceRequest&) {
        // The paragraph alone is 9 * 1,048,576 = 9,437,184 bytes; 8 MiB is 8,388,608.
        return page("text/html; charset=utf-8", article("", QByteArray(9 * 1024 * 1024, 'a')));
    });
}
