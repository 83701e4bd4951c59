/*
 * Checks how a search row turns a search result, a feed or a channel into laid-out labels, marks,
 * icons and pictures. The tests fill a plain value, hand it to configure, call arrange with a
 * width, and then read the labels and frames, because the layouts belong to the last arrangement.
 * One helper supplies a base result for the tests to alter, and another reduces a label to text
 * and marked runs that can be compared. The last test also serves pictures over local HTTP, paints
 * the cell, and examines both the image store and the painted pixels.
 */
#include "UI/Search/SearchResultCell.h"

#include "Networking/ArticleSearchResult.h"
#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Support/DateText.h"
#include "Support/ArticleImageCache.h"
#include "Support/FaviconCache.h"
#include "Support/ImageLoader.h"
#include "UI/Articles/RowImageStore.h"
#include "support/Await.h"
#include "support/ImageFixtures.h"
#include "support/StaticHttpServer.h"

#include <QNetworkAccessManager>
#include <QPainter>
#include <QPalette>
#include <cmath>
#include <gtest/gtest.h>

namespace {

ArticleSearchResult article(const QString& title = QStringLiteral("Tide tables"))
{
    ArticleSearchResult result;
    result.article.id = 10;
    result.article.title = title;
    result.article.feedTitle = QStringLiteral("Harbour Notes");
    result.article.url = QStringLiteral("https://harbour.example/tides");
    result.article.publishedAt = QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
    // Beside the mark tag stand a bare ampersand and a b tag, which the cell is expected to show
    // as ordinary text.
    result.snippet = QStringLiteral("The <mark>tide</mark> turns twice a day, & the <b>moon</b> pulls it.");
    return result;
}

// The plain text a label shows and its marked runs.
struct Shown {
    QString text;
    std::vector<QString> marked;
};

// The date as the rows write it.
QString date()
{
    // Going through the same formatter keeps the expectations independent of how a date is
    // written.
    return DateText::publicationDate(article().article.publishedAt);
}

Shown shown(const SearchResultCell::Label& label)
{
    Shown value;
    // A label without text has no layout object, as the blank title below shows, so this must be
    // tested before text() is called.
    if (!label.layout.layout)
        return value;
    value.text = label.layout.layout->text();
    // Marks are start and length ranges into the laid-out text, so a range of start 0 and length 4
    // in "Tidewater" yields "Tide".
    for (const auto& range : label.layout.marks)
        value.marked.push_back(value.text.mid(range.start, range.length));
    return value;
}

TEST(SearchResultCell, MarkedRunsAreCutFromTheTextAndNothingElseIsMarkup)
{
    ArticleSearchResult result = article();
    result.titleHighlight = QStringLiteral("<mark>Tide</mark> tables");
    result.authorHighlight = QStringLiteral("Ann <mark>Tide</mark>man");
    // This differs from the plain feed title "Harbour Notes", so finding "Tidewater" in the source
    // label proves that the highlighted form takes precedence.
    result.feedTitleHighlight = QStringLiteral("<mark>Tide</mark>water");
    SearchResultCell cell;
    cell.configure(result, false);
    cell.arrange(560);

    struct Case {
        // Held by reference, so the cell is declared before the cases and must outlive them.
        const SearchResultCell::Label& label;
        QString text;
        std::vector<QString> marked;
    };
    const std::vector<Case> cases {
        { cell.headline(), QStringLiteral("Tide tables"), { QStringLiteral("Tide") } },
        { cell.snippet(), QStringLiteral("The tide turns twice a day, & the <b>moon</b> pulls it."), { QStringLiteral("tide") } },
        { cell.source(), QStringLiteral("Tidewater"), { QStringLiteral("Tide") } },
        { cell.metadata(), QStringLiteral("Ann Tideman  ") + date(), { QStringLiteral("Tide") } },
    };
    for (const Case& c : cases) {
        const Shown value = shown(c.label);
        // Just the leading part is compared, so text after the expected words would pass; the
        // marked runs below must match in full.
        EXPECT_EQ(value.text.left(c.text.size()), c.text);
        EXPECT_EQ(value.marked, c.marked) << c.text.toStdString();
    }
    // A result that is not read has its headline at step 12; the read cases in the next test
    // expect 10.
    EXPECT_EQ(cell.headline().colorStep, 12);
    EXPECT_EQ(cell.snippet().colorStep, 11);
}

TEST(SearchResultCell, SourceAndMetadataFollowTheKindOfResult)
{
    struct Case {
        const char* name;
        std::function<void(ArticleSearchResult&)> change;
        // Passed to configure apart from the result's own isRead. The "read here" case sets this
        // alone and still expects "Read" and headline step 10.
        bool readHere;
        QString source;
        QString metadata;
        bool bookmarkIcon;
        int headlineStep;
    };
    const std::vector<Case> cases {
        { "article", [](ArticleSearchResult&) {}, false, QStringLiteral("Harbour Notes"), date(), false, 12 },
        { "read here", [](ArticleSearchResult&) {}, true, QStringLiteral("Harbour Notes"), date() + QStringLiteral("  Read"), false, 10 },
        { "private", [](ArticleSearchResult& r) { r.isPrivate = true; }, false, QStringLiteral("Harbour Notes"),
            date() + QStringLiteral("  Private"), false, 12 },
        { "no feed", [](ArticleSearchResult& r) { r.article.feedTitle.reset(); }, false, QStringLiteral("Feed"),
            date(), false, 12 },
        { "bookmark, read",
            [](ArticleSearchResult& r) {
                r.article.feedTitle.reset();
                r.bookmark = ArticleSearchResult::BookmarkReference { 5, QStringLiteral("b-5") };
                // Both isRead and readHere hold in this case, yet "Read" is expected once. The
                // bookmark is private too, and its metadata is expected to leave that out.
                r.isRead = true;
                r.isPrivate = true;
            },
            true, QStringLiteral("harbour.example"), QStringLiteral("Saved on ") + date() + QStringLiteral("  Read"), true, 10 },
        { "bookmark without address",
            [](ArticleSearchResult& r) {
                r.article.feedTitle.reset();
                // With neither feed title nor address there is nothing to name the source by, so
                // the fixed word "Website" is expected, where an article without a feed title gets
                // "Feed".
                r.article.url.reset();
                r.bookmark = ArticleSearchResult::BookmarkReference { 5, QStringLiteral("b-5") };
            },
            true, QStringLiteral("Website"), QStringLiteral("Saved on ") + date(), true, 12 },
    };
    for (const Case& c : cases) {
        ArticleSearchResult result = article();
        c.change(result);
        // A new cell for every case keeps one case's values from reaching the next; reuse has its
        // own check in the highlight test.
        SearchResultCell cell;
        cell.configure(result, c.readHere);
        cell.arrange(560);
        EXPECT_EQ(shown(cell.source()).text, c.source) << c.name;
        EXPECT_EQ(shown(cell.metadata()).text, c.metadata) << c.name;
        EXPECT_EQ(cell.showsBookmarkIcon(), c.bookmarkIcon) << c.name;
        EXPECT_EQ(cell.headline().colorStep, c.headlineStep) << c.name;
    }
}

TEST(SearchResultCell, HighlightWithANoteIndentsTheQuoteBehindARule)
{
    ArticleSearchResult result = article();
    Highlight highlight;
    highlight.id = 3;
    highlight.note = QStringLiteral("Remember this");
    result.highlight = highlight;
    // The marks come from this field, while the highlight's own note holds the same words without
    // tags.
    result.noteSnippet = QStringLiteral("<mark>Remember</mark> this");
    SearchResultCell cell;
    cell.configure(result, false);
    cell.arrange(560);

    EXPECT_EQ(cell.snippet().maxLines, 1);
    // The rule begins at 12 and is 2 wide, so it ends at 14 and leaves a gap of 10 before the
    // quote at 24.
    EXPECT_EQ(cell.snippet().layout.frame.x(), 24);
    EXPECT_EQ(cell.quoteRule().x(), 12);
    EXPECT_EQ(cell.quoteRule().width(), 2);
    // Equal heights make the rule run the full length of the quote, however tall its line is.
    EXPECT_EQ(cell.quoteRule().height(), cell.snippet().layout.frame.height());
    EXPECT_EQ(shown(cell.note()).marked, std::vector<QString> { QStringLiteral("Remember") });
    EXPECT_GE(cell.note().layout.frame.top(), cell.snippet().layout.frame.bottom() + 4);

    // The same cell, reused for a channel, keeps nothing of the highlight.
    Channel channel;
    channel.id = 1;
    channel.name = QStringLiteral("Harbours");
    cell.configure(channel);
    cell.arrange(560);
    // A null rectangle has neither width nor height, so no trace of the rule is left in the reused
    // cell.
    EXPECT_TRUE(cell.quoteRule().isNull());
    EXPECT_FALSE(cell.note().layout.layout);
    EXPECT_FALSE(cell.showsBookmarkIcon());
    EXPECT_FALSE(cell.thumbnailURL());
    EXPECT_EQ(shown(cell.source()).text, QStringLiteral("Channel"));
}

TEST(SearchResultCell, HeightsFollowTheTextAndTheThumbnailColumn)
{
    // A title of nothing but spaces counts as empty: it gets no layout and takes up no height.
    ArticleSearchResult blank = article(QStringLiteral("   "));
    SearchResultCell cell;
    cell.configure(blank, false);
    cell.arrange(560);
    EXPECT_FALSE(cell.headline().layout.layout);
    EXPECT_EQ(cell.snippet().layout.frame.top(), 38 + 1) << "the snippet starts where the headline would";

    ArticleSearchResult pictured = article();
    // The text is kept short so that the picture, not the words, decides the row's height.
    pictured.snippet = QStringLiteral("short");
    pictured.article.imageURL = QStringLiteral("/tides.jpg");
    cell.configure(pictured, false);
    // The picture starts at 38 and is 84 high, so it ends at 122, and 12 more below it make 134.
    EXPECT_EQ(cell.arrange(560), 134) << "never lower than the picture";
    // The picture's address is relative and is resolved against the article's own address, which
    // supplies the scheme and host.
    EXPECT_EQ(cell.thumbnailURL(), QUrl(QStringLiteral("https://harbour.example/tides.jpg")));
    // The column spans 464 to 548, which leaves 12 free at the right edge of a 560 wide row.
    EXPECT_EQ(cell.thumbnailFrame(), QRectF(560 - 96, 38, 84, 84));

    // A width too small for any text still lays out one point of it.
    cell.configure(article(), false);
    EXPECT_GT(cell.arrange(10), 0);
    EXPECT_EQ(cell.headline().layout.frame.width(), 1);
}

TEST(SearchResultCell, FeedRowsShowTheAddressWithoutItsScheme)
{
    struct Case {
        QString address;
        QString shown;
    };
    // The scheme is matched without regard to case, while the capitals of the host are kept. A
    // feed scheme is not one of those removed, so that address stays whole.
    const std::vector<Case> cases {
        { QStringLiteral("https://tides.example/feed"), QStringLiteral("tides.example/feed") },
        { QStringLiteral("HTTP://Tides.example/rss"), QStringLiteral("Tides.example/rss") },
        { QStringLiteral("feed://tides.example"), QStringLiteral("feed://tides.example") },
    };
    for (const Case& c : cases) {
        Feed feed;
        feed.id = 4;
        feed.title = QStringLiteral("Tides");
        feed.url = c.address;
        feed.isPrivate = true;
        SearchResultCell cell;
        cell.configure(feed);
        // The feed is given no picture, yet its row is expected to be at least as high as a
        // pictured one.
        EXPECT_GE(cell.arrange(560), 134);
        EXPECT_EQ(shown(cell.snippet()).text, c.shown);
        EXPECT_EQ(shown(cell.source()).text, QStringLiteral("Feed"));
        EXPECT_EQ(shown(cell.metadata()).text, QStringLiteral("Private"));
    }
}

// A row's pictures are decoded no larger than the slots they fill on the device they are drawn
// for, as the article lists do: a 1280×720 picture and a 512-pixel favicon, at one and at two
// device pixels a point.
TEST(SearchRowPictures, AreDecodedAtTheSizeOfTheirSlots)
{
    const QColor thumbnailColour(40, 120, 200);
    StaticHttpServer server;
    server.serve(QStringLiteral("/large.jpg"),
        StaticHttpServer::Response(testing_support::encoded(testing_support::solidImage(1280, 720, thumbnailColour), "jpeg"), "image/jpeg"));
    server.serve(QStringLiteral("/icon.png"),
        StaticHttpServer::Response(testing_support::encoded(testing_support::solidImage(512, 512, QColor(200, 60, 40))), "image/png"));
    ArticleSearchResult pictured = article();
    pictured.article.imageURL = server.url(QStringLiteral("/large.jpg")).toString();
    pictured.article.feedFavicon = server.url(QStringLiteral("/icon.png")).toString();

    for (const double ratio : { 1.0, 2.0 }) {
        SCOPED_TRACE(ratio);
        // A new loader and store for each ratio keep pictures decoded at 1.0 from being reused at
        // 2.0. The store is given a pointer to the loader, so the loader is declared first and
        // destroyed last.
        ImageLoader loader(std::make_unique<QNetworkAccessManager>(), nullptr, nullptr);
        RowImageStore store(&loader);
        SearchResultCell cell;
        cell.configure(pictured, false);
        const double height = cell.arrange(560);
        ASSERT_TRUE(cell.thumbnailURL() && cell.faviconURL());
        QImage canvas(QSize(560, int(std::ceil(height))) * ratio, QImage::Format_ARGB32_Premultiplied);
        // The canvas has ratio times as many pixels, 1120 across at 2.0, and this call lets the
        // painter go on working in points.
        canvas.setDevicePixelRatio(ratio);
        const auto paint = [&] {
            canvas.fill(Qt::white);
            // The painter ends with the lambda, so the canvas is free to be read or filled again
            // afterwards.
            QPainter painter(&canvas);
            cell.paint(painter, QPointF(), QPalette(), &store);
        };
        // Painting happens twice: the first pass makes the cell ask the store for its pictures,
        // which arrive later, and the second draws them.
        paint();
        ASSERT_TRUE(testing_support::waitUntil([&] { return store.holds(*cell.thumbnailURL()) && store.holds(*cell.faviconURL()); }));
        paint();

        const struct {
            const char* name;
            QUrl url;
            double slotSide;
            // The shorter side of the served picture, hence 720 for the one of 1280 by 720.
            int sourceSide;
        } slots[] = {
            { "thumbnail", *cell.thumbnailURL(), cell.thumbnailFrame().width(), 720 },
            { "favicon", *cell.faviconURL(), 16, 512 },
        };
        for (const auto& slot : slots) {
            SCOPED_TRACE(slot.name);
            const QImage held = store.image(slot.url);
            const int shorter = std::min(held.width(), held.height());
            // At ratio 2 the 84-point thumbnail needs at least 168 pixels and the 16-point favicon
            // at least 32, while staying below 720 and 512.
            EXPECT_GE(shorter, int(std::ceil(slot.slotSide * ratio))) << "sharp in its slot";
            EXPECT_LT(shorter, slot.sourceSide) << "decoded at full size";
        }
        // Pixels are read in device coordinates, so the centre (506, 80) in points becomes (1012,
        // 160) at ratio 2.
        const QPointF centre = cell.thumbnailFrame().center() * ratio;
        // JPEG is lossy, so the colour is compared by distance and not for equality.
        EXPECT_LT(testing_support::colorDistance(canvas.pixelColor(centre.toPoint()), thumbnailColour), 30);
    }
}

} // namespace
