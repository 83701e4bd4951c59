/*
 * Loads a page in the web engine view and judges it by its rendered pixels, then checks the
 * wording of load failures. The first test serves an unstyled page from a local server, waits for
 * the load signal and then grabs the view again and again until dark text appears, since loading
 * and painting finish at different times. The second test calls a static function with pairs of
 * domain and code, so it needs no page and no view.
 */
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
    // Both fields start at the far end of the 0 to 255 range, so the first pixel replaces them. An
    // image without pixels keeps darkest at 255 and is not taken for painted text.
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
    // A load that fails leaves the flag false, so the wait below runs out its 20 seconds and the
    // test stops there.
    QObject::connect(&view, &ReaderWebView::loadFinished, [&loaded](quint64, bool succeeded, const QString&) {
        loaded = succeeded;
    });
    // Its lightness is 30: if it filled the page, the checks above 200 at the end would fail.
    const QColor dark(0x1e, 0x1e, 0x1e);
    view.load(site.url(QStringLiteral("/plain")), dark);
    ASSERT_TRUE(waitUntil([&] { return loaded; }, 20000));

    // The page paints some time after it loaded: wait for its text to show.
    QImage shown;
    // The grab is stored outside the lambda, so the canvas checks below read the same image in
    // which the text was found.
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

// The engine's failures in words, never its own codes.
TEST(ReaderWebEngineView, FailuresAreToldInWords)
{
    using Info = QWebEngineLoadingInfo;
    struct Case {
        Info::ErrorDomain domain;
        int code;
        const char* text;
    };
    // Different codes may share one sentence, even across domains, as -105 and -137 do. For an
    // HTTP status the code itself goes into the sentence, as with 503.
    for (const Case& c : {
             Case { Info::ConnectionErrorDomain, -102, "The site refused the connection." },
             Case { Info::ConnectionErrorDomain, -105, "The site's address could not be found." },
             Case { Info::DnsErrorDomain, -137, "The site's address could not be found." },
             Case { Info::ConnectionErrorDomain, -106, "The computer is not connected to the internet." },
             Case { Info::ConnectionErrorDomain, -118, "The site took too long to answer." },
             Case { Info::InternalErrorDomain, -7, "The site took too long to answer." },
             Case { Info::ConnectionErrorDomain, -101, "The site closed the connection before the page arrived." },
             Case { Info::HttpErrorDomain, -324, "The site closed the connection before the page arrived." },
             Case { Info::ConnectionErrorDomain, -150, "The site could not be reached." },
             Case { Info::CertificateErrorDomain, -202, "The site's security certificate is not valid." },
             Case { Info::HttpErrorDomain, -310, "The page redirects too many times." },
             Case { Info::HttpStatusCodeDomain, 503, "The site answered with error 503." },
             Case { Info::InternalErrorDomain, -3, "Loading the page was stopped." },
             Case { Info::NoErrorDomain, 0, "The page could not be loaded." } }) {
        EXPECT_EQ(ReaderWebEngineView::failureText(c.domain, c.code), QString::fromUtf8(c.text)) << c.code;
    }
}
