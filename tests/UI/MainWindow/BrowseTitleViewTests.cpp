/*
 * Checks how a title view picks its icon, text colour, tooltip and size from a configure call. The
 * fixture serves a single-colour PNG from a loopback server and loads it through a real image
 * loader, so a test can tell the favicon from a placeholder or symbol by the colour at the icon's
 * centre. The server's request count shows whether a load was started or repeated. A favicon from
 * the server arrives while events run, so some tests check the state right after configure and
 * again after waiting.
 */
#include "support/Await.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/FeedIconView.h"
#include "UI/MainWindow/BrowseTitleView.h"

#include <QNetworkAccessManager>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::encoded;
using testing_support::solidImage;
using testing_support::waitUntil;

namespace {

// PNG is lossless, so this colour can be compared exactly after encoding and decoding.
const QColor faviconColor(200, 30, 60);

// A title view on screen whose favicons come from a loopback server through a loader of its own.
class BrowseTitleViewTest : public ::testing::Test {
protected:
    BrowseTitleViewTest()
        : loader(std::make_unique<QNetworkAccessManager>(), nullptr, nullptr)
        , view(new BrowseTitleView(&window, &loader))
    {
        server.serve(QStringLiteral("/icon.png"), { encoded(solidImage(32, 32, faviconColor), "png"), "image/png" });
        window.resize(400, 40);
        view->setGeometry(0, 0, BrowseTitleView::widthLimit, 30);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QUrl favicon() const { return server.url(QStringLiteral("/icon.png")); }

    // The colour at the centre of the icon as drawn.
    QColor iconCentre() const
    {
        const QImage drawn = view->icon()->grab().toImage();
        return drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
    }
    bool showsFavicon() const { return iconCentre() == faviconColor; }

    // The tooltip as it reads on screen.
    QString shownToolTip() const
    {
        // The tooltip may hold markup, so it is parsed back to text and escaped characters read as
        // they were typed.
        QTextDocument document;
        document.setHtml(view->toolTip());
        return document.toPlainText();
    }

    // Order matters: the loader and window exist before the view that points to them, and on
    // teardown the window deletes the view before the loader goes.
    StaticHttpServer server;
    ImageLoader loader;
    QWidget window;
    BrowseTitleView* view;
};

TEST_F(BrowseTitleViewTest, AFeedShowsThePlaceholderUntilItsFaviconArrives)
{
    view->configure(QStringLiteral("Example Feed"), true, favicon(), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(view->icon()->isVisible());
    EXPECT_TRUE(view->icon()->usesCircularCrop());
    // No events have run since configure, so the answer can't have been delivered yet.
    EXPECT_FALSE(showsFavicon());
    EXPECT_EQ(view->title()->palette().color(QPalette::WindowText), Theme::gray(12).resolve(view->palette()));

    ASSERT_TRUE(waitUntil([&] { return showsFavicon(); }));
    EXPECT_EQ(server.requestCount(QStringLiteral("/icon.png")), 1);
}

TEST_F(BrowseTitleViewTest, AFaviconInMemoryShowsAtOnce)
{
    ASSERT_FALSE(await(loader.image(favicon())).isNull());
    view->configure(QStringLiteral("Example Feed"), true, favicon(), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_TRUE(showsFavicon());
}

TEST_F(BrowseTitleViewTest, TheSameIconIsNotLoadedAgainWhileTheTextChanges)
{
    view->configure(QStringLiteral("Example Feed"), true, favicon(), std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return showsFavicon(); }));

    // The URL is the same while title, colour and detail change, so the drawn favicon has to stay,
    // with no placeholder in between.
    view->configure(QStringLiteral("Renamed"), true, favicon(), std::nullopt, Theme::gray(9), QStringLiteral("12 new"));
    EXPECT_TRUE(showsFavicon());
    EXPECT_EQ(shownToolTip(), QStringLiteral("Renamed 12 new"));
    // Gives a second request, had one been started, a chance to reach the server before the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestCount(QStringLiteral("/icon.png")), 1);
}

TEST_F(BrowseTitleViewTest, ALateFaviconDoesNotReplaceANewSymbol)
{
    view->configure(QStringLiteral("Example Feed"), true, favicon(), std::nullopt, std::nullopt, std::nullopt);
    // The favicon URL is passed again, but with isFeed false the symbol is used and no icon URL is
    // kept.
    view->configure(QStringLiteral("Channel"), false, favicon(), AppIcon::hash, std::nullopt, std::nullopt);
    EXPECT_FALSE(view->icon()->usesCircularCrop());
    EXPECT_FALSE(view->iconURL().has_value());
    EXPECT_EQ(view->symbol(), AppIcon::hash);

    // Proves that the first configure's request really went out; without it the check below could
    // pass with no late answer.
    ASSERT_TRUE(waitUntil([&] { return server.requestCount(QStringLiteral("/icon.png")) == 1; }));
    // Long enough for the answer to be decoded and handed back.
    QTest::qWait(200);
    EXPECT_FALSE(showsFavicon());
    EXPECT_TRUE(view->icon()->hasImage());
}

TEST_F(BrowseTitleViewTest, APlainTitleHasNoIconAndTheDimmerGray)
{
    // Neither a feed nor given a symbol, so the URL that is passed is ignored and the icon is
    // hidden.
    view->configure(QStringLiteral("Latest posts"), false, favicon(), std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(view->icon()->isVisible());
    EXPECT_EQ(view->title()->palette().color(QPalette::WindowText), Theme::gray(11).resolve(view->palette()));
    EXPECT_EQ(shownToolTip(), QStringLiteral("Latest posts"));
    EXPECT_EQ(view->title()->text(), QStringLiteral("Latest posts"));

    view->configure(QStringLiteral("Latest posts"), false, std::nullopt, std::nullopt, Theme::gray(3), std::nullopt);
    EXPECT_EQ(view->title()->palette().color(QPalette::WindowText), Theme::gray(3).resolve(view->palette()));
}

TEST_F(BrowseTitleViewTest, TextsFromTheServiceStayPlainAndLongOnesAreCutAtTheEnd)
{
    const QString markup = QStringLiteral("<b>A</b> & B");
    // A detail makes the label rich text, so both parts must be escaped or their tags would be
    // taken as formatting.
    view->configure(markup, false, std::nullopt, AppIcon::list, std::nullopt, QStringLiteral("<i>x</i>"));
    EXPECT_EQ(view->title()->textFormat(), Qt::RichText);
    EXPECT_TRUE(view->title()->text().contains(QStringLiteral("&lt;b&gt;A&lt;/b&gt; &amp; B")));
    EXPECT_TRUE(view->title()->text().contains(QStringLiteral("&lt;i&gt;x&lt;/i&gt;")));
    EXPECT_EQ(shownToolTip(), markup + QStringLiteral(" <i>x</i>"));

    const QString longTitle = QString(QStringLiteral("A very long channel name ")).repeated(8);
    view->configure(longTitle, false, std::nullopt, AppIcon::list, std::nullopt, std::nullopt);
    EXPECT_LE(view->width(), BrowseTitleView::widthLimit);
    EXPECT_TRUE(view->title()->text().endsWith(QChar(0x2026)));
    // Without the ellipsis, the text has to be an exact prefix of the 200-character title.
    EXPECT_TRUE(longTitle.startsWith(view->title()->text().chopped(1)));
    EXPECT_EQ(view->sizeHint().width(), BrowseTitleView::widthLimit);
}

TEST_F(BrowseTitleViewTest, TitlesThatFitAreShownWholeBesideTheIconAndMargins)
{
    struct Case {
        const char* name;
        bool isFeed;
        std::optional<AppIcon> symbol;
        QString title;
        std::optional<QString> detail;
    };
    const Case cases[] {
        {"symbol", false, AppIcon::bookmark, QStringLiteral("Bookmarks"), std::nullopt},
        {"feed", true, std::nullopt, QStringLiteral("Morning Brief"), std::nullopt},
        {"detail", false, AppIcon::searchAlt, QStringLiteral("rust"), QStringLiteral("in all of Quenlark")},
        {"plain", false, std::nullopt, QStringLiteral("Latest posts"), std::nullopt},
    };
    // The toolbar insets its title.
    view->setContentsMargins(10, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->configure(c.title, c.isFeed, std::nullopt, c.symbol, std::nullopt, c.detail);
        // The size hint must leave enough room for the whole text; a hint slightly too small would
        // cut it.
        view->resize(view->sizeHint());
        QCoreApplication::processEvents();
        QTextDocument shown;
        shown.setHtml(view->title()->text());
        // The label may hold plain or rich text depending on the case, so both are brought to the
        // same plain form.
        const QString text = view->title()->textFormat() == Qt::PlainText ? view->title()->text() : shown.toPlainText();
        EXPECT_EQ(text, c.detail ? c.title + u' ' + *c.detail : c.title);
    }
    view->configure(QString(QStringLiteral("A very long channel name ")).repeated(8), false, std::nullopt, AppIcon::list,
        std::nullopt, std::nullopt);
    // The limit covers the icon and text, and the left margin of 10 is added on top, so the inset
    // takes nothing from the title.
    EXPECT_EQ(view->sizeHint().width(), BrowseTitleView::widthLimit + 10);
    EXPECT_EQ(view->maximumWidth(), BrowseTitleView::widthLimit + 10);
}

} // namespace
