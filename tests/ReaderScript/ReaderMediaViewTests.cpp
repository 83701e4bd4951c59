#include "UI/Reader/Web/ReaderMediaView.h"
#include "support/Await.h"
#include "support/StaticHttpServer.h"

#include <gtest/gtest.h>
#include <algorithm>

using testing_support::waitUntil;

namespace {

// A player whose media the loopback service serves over http fetches it there: the shell's
// secure origin does not turn the address into https, which the service does not answer.
TEST(ReaderMediaView, LoopbackMediaOverHttpIsFetchedAsWritten)
{
    StaticHttpServer site;
    site.serve(QStringLiteral("/clip.webm"), StaticHttpServer::Response(QByteArray(64, '\0'), "video/webm"));
    for (const QString& host : { QStringLiteral("127.0.0.1"), QStringLiteral("localhost") }) {
        const QString address = QStringLiteral("http://%1:%2/clip.webm").arg(host).arg(site.port());
        // Asked for under this host name, over http: this server speaks nothing else.
        const auto asked = [&] {
            return std::any_of(site.requests().begin(), site.requests().end(), [&](const StaticHttpServer::Request& request) {
                return request.path == u"/clip.webm" && request.headers.value("host").startsWith(host.toUtf8() + ':');
            });
        };
        ReaderMediaView player(QStringLiteral("<video controls preload=\"auto\" src=\"%1\"></video>").arg(address),
            QStringLiteral("Clip"));
        player.resize(320, 180);
        player.show();
        EXPECT_TRUE(waitUntil(asked, 20000)) << host.toStdString();
    }
}

} // namespace
