/*
 * Lays out rows from hand-made feed items and compares their geometry, text and match ranges with
 * worked-out values. The article helper supplies a complete item, and a test changes the fields it
 * is about before laying it out at a given width, with or without an image slot. Text is checked
 * by turning a layout back into strings, and alignment by painting it and scanning the pixels,
 * since a frame alone does not tell where the glyphs end up.
 */
#include "Networking/FeedItem.h"
#include "UI/Articles/ArticleTableView.h"
#include "UI/Articles/ItemRowLayout.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

FeedItem article(const QString& title)
{
    FeedItem item;
    item.id = 1;
    item.title = title;
    item.content = QStringLiteral("<p>First sentence here. Second one there. Third never shows.</p>");
    item.publishedAt = QDateTime(QDate(2026, 3, 4), QTime(9, 30), Qt::UTC);
    item.feedTitle = QStringLiteral("Lanternworks Journal");
    return item;
}

QString shown(const ItemRowLayout::Text& text)
{
    return text.layout ? text.layout->text() : QString();
}

QStringList marked(const ItemRowLayout::Text& text)
{
    // Starts and lengths count in the text after the markers are gone: in "Paper batteries now"
    // the match has start 6 and length 9.
    QStringList runs;
    for (const QTextLayout::FormatRange& range : text.marks)
        runs.append(shown(text).mid(range.start, range.length));
    return runs;
}

TEST(ItemRowLayoutTest, SearchMatchesAreRangesOfPlainText)
{
    struct Case {
        const char* name;
        std::optional<QString> titleHighlight;
        // Absent stands for no search, while a present but null string stands for a search without
        // a snippet; both fall back to the content.
        std::optional<QString> snippet;
        QString headline;
        QStringList headlineMarks;
        QString excerpt;
        QStringList excerptMarks;
    };
    const std::vector<Case> cases {
        { "marked title and snippet", QStringLiteral("Paper <mark>batteries</mark> now"),
            QStringLiteral("Cheap <mark>cells</mark> and <mark>paper</mark>."), QStringLiteral("Paper batteries now"),
            { QStringLiteral("batteries") }, QStringLiteral("Cheap cells and paper."),
            { QStringLiteral("cells"), QStringLiteral("paper") } },
        // Markup other than the match markers stays text: nothing is read as HTML.
        { "other markup stays text", QStringLiteral("<b>Bold</b> <mark><img src=x></mark>"), std::nullopt,
            QStringLiteral("<b>Bold</b> <img src=x>"), { QStringLiteral("<img src=x>") },
            QStringLiteral("First sentence here. Second one there."), {} },
        { "an empty snippet gives the opening sentences", std::nullopt, QString(), QStringLiteral("Title"), {},
            QStringLiteral("First sentence here. Second one there."), {} },
        { "no search", std::nullopt, std::nullopt, QStringLiteral("Title"), {},
            QStringLiteral("First sentence here. Second one there."), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeedItem item = article(QStringLiteral("Title"));
        item.titleHighlight = c.titleHighlight;
        item.searchSnippet = c.snippet;
        const ItemRowLayout row(item, 800, false);
        EXPECT_EQ(shown(row.headline), c.headline);
        EXPECT_EQ(marked(row.headline), c.headlineMarks);
        EXPECT_EQ(shown(row.excerpt), c.excerpt);
        EXPECT_EQ(marked(row.excerpt), c.excerptMarks);
    }
}

TEST(ItemRowLayoutTest, TheImageGoesAboveTheTextOnNarrowRows)
{
    struct Case {
        double width;
        bool stacked;
        double margin;
    };
    // The widths sit on both sides of two separate limits: the margin grows from 20 to 32 at 600,
    // but the image stays above the text until 640. Rows from 600 to 639 therefore combine the
    // wide margin with the stacked form.
    for (const Case& c : { Case { 500, true, 20 }, Case { 599, true, 20 }, Case { 600, true, 32 },
             Case { 639, true, 32 }, Case { 640, false, 32 }, Case { 1000, false, 32 } }) {
        SCOPED_TRACE(c.width);
        const ItemRowLayout row(article(QStringLiteral("Title")), c.width, true);
        EXPECT_DOUBLE_EQ(row.favicon.left(), c.margin + 2);
        if (c.stacked) {
            EXPECT_DOUBLE_EQ(row.thumbnail.left(), c.margin);
            EXPECT_DOUBLE_EQ(row.feedName.frame.top(), row.thumbnail.bottom() + 16);
        } else {
            EXPECT_DOUBLE_EQ(row.thumbnail.right(), c.width - c.margin);
            EXPECT_DOUBLE_EQ(row.feedName.frame.top(), 24);
        }
        EXPECT_GE(row.height, row.thumbnail.bottom() + 25);
        EXPECT_DOUBLE_EQ(row.separator.bottom(), row.height);
    }
}

TEST(ItemRowLayoutTest, TheRowAtAThousandFollowsTheImage)
{
    FeedItem item = article(QStringLiteral("Short"));
    item.content = std::nullopt;
    const ItemRowLayout row(item, 1000, true);
    // The slot ends at 1000 - 32 = 968, so it is 387.43 wide, about 1.91 times its height. With 24
    // above and 25 below, 202.84 makes 251.84, which the expected height of 252 rounds up.
    EXPECT_NEAR(row.thumbnail.left(), 580.57, 0.01);
    EXPECT_NEAR(row.thumbnail.height(), 202.84, 0.01);
    EXPECT_DOUBLE_EQ(row.headline.frame.top(), 53);
    // A short text ends above the image, whose bottom sets the height.
    EXPECT_DOUBLE_EQ(row.height, 252);
    EXPECT_FALSE(row.excerpt.layout);
}

TEST(ItemRowLayoutTest, MissingPartsTakeNoRoom)
{
    // A title of nothing but spaces counts as missing, so it gets no layout.
    FeedItem item = article(QStringLiteral("   "));
    item.content = std::nullopt;
    item.publishedAt = std::nullopt;
    item.feedTitle = std::nullopt;
    const ItemRowLayout row(item, 800, false);
    EXPECT_FALSE(row.headline.layout);
    EXPECT_FALSE(row.excerpt.layout);
    EXPECT_TRUE(row.dateText.isEmpty());
    EXPECT_FALSE(row.date.layout);
    // The feed name does not drop out with its title: it reads "Feed" instead, which keeps one
    // line in the row.
    EXPECT_EQ(row.feedText, QStringLiteral("Feed"));
    ASSERT_TRUE(row.feedName.layout);
    EXPECT_EQ(row.feedName.layout->text(), row.feedText);
    // 24 above, 29 from the feed line to where a headline would start (the 53 expected in the row
    // with an image), and 25 below: 78 in total.
    EXPECT_DOUBLE_EQ(row.height, 24 + 29 + 25);
}

TEST(ItemRowLayoutTest, AnImageIsKeptOnlyWhereItNeedsNoBlowingUp)
{
    struct Case {
        QSize pixels;
        double width;
        bool kept;
    };
    // A 500 row leaves 500 - 2 * 20 = 460 for a stacked image, which 480 pixels cover. At 520 the
    // slot is 480 wide and, at about 1.91 to 1, some 251 high, so 250 pixels fall just short. At
    // 1000 the image sits beside the text and needs only about 387 by 203. The last two are wider
    // than the entire 300 row and still refused, so a least size applies whatever the slot.
    for (const Case& c : { Case { { 480, 250 }, 500, true }, Case { { 480, 250 }, 1000, true },
             Case { { 480, 250 }, 520, false }, Case { { 399, 300 }, 300, false }, Case { { 800, 199 }, 300, false } }) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(ItemRowLayout::acceptsArtwork(c.pixels, c.width), c.kept);
    }
}

TEST(ItemRowLayoutTest, ThePressedBackgroundKeepsToTheCardMargin)
{
    for (const auto& [width, inset] : { std::pair { 500.0, 8.0 }, { 800.0, 12.0 }, { 1400.0, 104.0 } })
        EXPECT_DOUBLE_EQ(ArticleTableView::pressedInset(width), inset);
}

// Where a row's painted text has ink, across the row: its leftmost and rightmost columns.
std::pair<int, int> inkColumns(const ItemRowLayout::Text& text, int width)
{
    // The text is drawn without an offset, so pixel columns match the frame's coordinates; the
    // extra line takes in a fractional bottom edge.
    QImage image(width, int(text.frame.bottom()) + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    ItemRowLayout::draw(painter, text, QPointF(), Qt::black, QPalette());
    painter.end();
    // Both starting values lie outside the image, so a text without ink returns { width, -1 } and
    // the caller can tell by the negative right.
    int left = width;
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return { left, right };
}

// A headline and an excerpt in a right-to-left script are painted from the right edge of the
// row's text, as they read; others from the left.
TEST(ItemRowLayoutTest, RightToLeftHeadlinesAndExcerptsArePaintedFromTheRight)
{
    struct Case {
        const char* title;
        const char* content;
        bool rightToLeft;
    };
    const int width = 900;
    for (const Case& c : {
             Case { "כותרת קצרה", "<p>פסקה קצרה בעברית.</p>", true },
             Case { "عنوان قصير", "<p>فقرة قصيرة بالعربية.</p>", true },
             Case { "A short headline", "<p>A short paragraph.</p>", false },
         }) {
        FeedItem item = article(QString::fromUtf8(c.title));
        item.content = QString::fromUtf8(c.content);
        const ItemRowLayout row(item, width, false);
        for (const ItemRowLayout::Text* text : { &row.headline, &row.excerpt }) {
            ASSERT_TRUE(text->layout) << c.title;
            const auto [left, right] = inkColumns(*text, width);
            ASSERT_GE(right, 0) << c.title;
            const QRectF frame = text->frame;
            // The strings are short enough to stay within half the frame, so both ends are
            // checked: one within 12 of its edge, the other not past the centre. Text filling the
            // width would touch both edges and prove nothing.
            if (c.rightToLeft) {
                EXPECT_GT(right, frame.right() - 12) << c.title;
                EXPECT_GT(left, frame.center().x()) << c.title;
            } else {
                EXPECT_LT(left, frame.left() + 12) << c.title;
                EXPECT_LT(right, frame.center().x()) << c.title;
            }
        }
    }
}

} // namespace
