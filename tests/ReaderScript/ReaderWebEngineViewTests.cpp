#include "UI/Reader/Web/ReaderWebEngineView.h"
#include "support/Await.h"
#include "support/StaticHttpServer.h"

#include <QImage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// The lightest and the darkest pixel of a grabbed area.
struct Extremes {
    int lightest = 0;
    int darkest = 255;
};

Extremes extremes(const QImage& image)
{
    Extremes found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int lightness = QColor(image.pixel(x, y)).lightness();
            found.lightest = std::max(found.lightest, lightness);
            found.darkest = std::min(found.darkest, lightness);
        }
    }
    return found;
}

// A page that sets no colours is written for a browser's white canvas: with the application
// dark around it, its text still stands dark on light.
TEST(ReaderWebEngineView, PageWithoutColoursIsDarkTextOnALightCanvasInTheDark)
{
    StaticHttpServer site;
    site.serve(QStringLiteral("/plain"),
        StaticHttpServer::Response("<!doctype html><html><body><p style=\"font-size:40px\">"
                                   "\u2588\u2588\u2588\u2588 Plain words</p></body></html>",
            "text/html; charset=utf-8"));
    ReaderWebEngineView view;
    view.resize(500, 300);
    view.show();
    bool loaded = false;
    QObject::connect(&view, &ReaderWebView::loadFinished, [&loaded](quint64, bool succeeded, const QString&) {
        loaded = succeeded;
    });
    const QColor dark(0x1e, 0x1e, 0x1e);
    view.load(site.url(QStringLiteral("/plain")), dark);
    ASSERT_TRUE(waitUntil([&] { return loaded; }, 20000));

    // The page paints some time after it loaded: wait for its text to show.
    QImage shown;
    const bool painted = waitUntil([&] {
        shown = view.grab().toImage();
        return extremes(shown.copy(0, 0, 400, 120)).darkest < 80;
    }, 20000);
    ASSERT_TRUE(painted) << "the page never showed its text";
    // The canvas beside and below the text is light.
    EXPECT_GT(QColor(shown.pixel(450, 250)).lightness(), 200);
    EXPECT_GT(QColor(shown.pixel(5, 280)).lightness(), 200);
}

} // namespace
