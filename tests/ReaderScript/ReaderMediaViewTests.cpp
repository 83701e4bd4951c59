#include "UI/Reader/Web/ReaderMediaView.h"
#include "Support/DynamicColor.h"
#include "support/Await.h"
#include "support/StaticHttpServer.h"

#include <QPalette>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <memory>
#include <optional>
#include <gtest/gtest.h>
#include <algorithm>

using testing_support::waitUntil;

namespace {

// A host name the engine treats as any site on the network (never as the local machine), which
// its resolver sends to the loopback service. Set before the engine starts with the first test.
const char* const remoteHost = "media.quenlark.test";
[[maybe_unused]] const bool remoteHostResolved = [] {
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    flags += QByteArrayLiteral(" --host-resolver-rules=\"MAP ") + remoteHost + QByteArrayLiteral(" 127.0.0.1\"");
    return qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}();

// A player whose media is served over http fetches it there, from a site on the network as
// from the loopback service: the shell's origin does not turn the address into https, which
// the site does not answer.
TEST(ReaderMediaView, MediaOverHttpIsFetchedAsWritten)
{
    StaticHttpServer site;
    site.serve(QStringLiteral("/clip.webm"), StaticHttpServer::Response(QByteArray(64, '\0'), "video/webm"));
    for (const QString& host : { QString::fromLatin1(remoteHost), QStringLiteral("127.0.0.1"), QStringLiteral("localhost") }) {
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

// The colour scheme the player's page draws its controls in, as the page computes it.
QString drawnScheme(ReaderMediaView& player)
{
    auto answer = std::make_shared<std::optional<QString>>();
    player.findChild<QWebEngineView*>()->page()->runJavaScript(
        QStringLiteral("getComputedStyle(document.documentElement).colorScheme"), QWebEngineScript::ApplicationWorld,
        [answer](const QVariant& value) { *answer = value.toString(); });
    waitUntil([&] { return answer->has_value(); }, 5000);
    return answer->value_or(QString());
}

QPalette appearance(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? Qt::black : Qt::white);
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    return palette;
}

// The controls are drawn in the reader's appearance from the start and follow a live switch
// both ways: a light bar in a dark article would glare.
TEST(ReaderMediaView, ItsControlsFollowTheReadersAppearance)
{
    QWidget article;
    article.setPalette(appearance(true));
    ReaderMediaView player(QStringLiteral("<audio controls src=\"http://127.0.0.1:9/a.mp3\"></audio>"), QStringLiteral("Clip"), {},
        &article);
    article.resize(320, 54);
    player.resize(320, 54);
    article.show();
    EXPECT_TRUE(waitUntil([&] { return drawnScheme(player) == u"dark"; }, 20000));
    for (const bool dark : { false, true, false }) {
        article.setPalette(appearance(dark));
        EXPECT_TRUE(waitUntil([&] { return drawnScheme(player) == (dark ? u"dark" : u"light"); }, 20000)) << dark;
    }
}

} // namespace
