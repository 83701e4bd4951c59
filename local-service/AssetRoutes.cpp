/*
 * Registers the picture routes, each pairing a folder with the function that draws its images from
 * the requested name.
 */
#include "AssetRoutes.h"

#include "DemoImages.h"
#include "Envelope.h"
#include "Router.h"

#include <QRegularExpression>

namespace {
using Draw = QByteArray (*)(const QString&);

ServiceReply picture(const QString& fileName, Draw draw)
{
    // Names are slugs and ids; anything else is not one of the demo's pictures.
    static const QRegularExpression pattern(QStringLiteral("^([a-z0-9-]{1,80})\\.png$"));
    // The capture leaves out ".png", so the drawing functions get the bare name.
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return Envelope::notFound();
    return ServiceReply {
        .status = 200,
        .contentType = "image/png",
        .headers = { { "Cache-Control", "public, max-age=86400" } },
        .body = draw(match.captured(1)),
    };
}
} // namespace

void AssetRoutes::addTo(Router& router)
{
    const auto add = [&router](const QString& folder, Draw draw) {
        // `draw` is captured by value because the handler runs after addTo() has returned. Segment
        // 2 is the file name, counted from zero after "demo-assets" and the folder.
        router.add(QStringLiteral("GET"), QStringLiteral("/demo-assets/%1/*").arg(folder), [draw](const ServiceRequest& request) {
            return picture(request.pathSegment(2), draw);
        });
    };
    add(QStringLiteral("favicons"), &DemoImages::favicon);
    add(QStringLiteral("images"), &DemoImages::articleImage);
    add(QStringLiteral("avatars"), &DemoImages::portrait);
    router.add(QStringLiteral("GET"), QStringLiteral("/demo-assets/avatar.png"), [](const ServiceRequest&) {
        // The name needs its extension to pass the pattern; the picture equals that of
        // avatars/demo-user.png.
        return picture(QStringLiteral("demo-user.png"), &DemoImages::portrait);
    });
}
