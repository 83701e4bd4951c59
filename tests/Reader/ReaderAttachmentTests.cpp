/*
 * Renders small JSON node lists and checks the images, players and rules that come out as
 * attachments. An attachment holds one object replacement character in the document, and its
 * range.location is the index for the raw text, the block format and the source map alike. The
 * drawing test needs no document and paints cells straight onto an image. The layout test joins
 * the two sides by changing a cell's size and measuring its block again.
 */
#include "ReaderRenderFixture.h"

#include "Reader/ReaderAttachmentCell.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace reader_fixture;

// Images and players take absolute web addresses only; a page's other addresses never reach
// the views that would load them.
TEST(ReaderAttachments, AddressesOfImagesAndPlayers)
{
    struct Case {
        const char* src;
        bool accepted;
    };
    for (const Case& c : {
             Case { "https://example.com/a.png", true },
             Case { "HTTP://example.com/a.png", true },
             Case { "file:///etc/passwd", false },
             Case { "data:image/png;base64,AAAA", false },
             Case { "qrc:/Info.json", false },
             Case { "javascript:alert(1)", false },
             Case { "mailto:a@example.com", false },
             Case { "/relative.png", false } }) {
        // A QByteArray, since + cannot join two plain literals. It goes into the JSON unescaped,
        // so a case must not contain quotes or backslashes.
        const QByteArray src = c.src;
        const auto image = rendered(nodes(R"({"tag": "img", "attributes": {"src": ")" + src + R"(", "alt": "A"}})"));
        // A refused image still takes its place, as a placeholder.
        ASSERT_EQ(image->attachments().size(), 1u) << c.src;
        EXPECT_EQ(image->attachments()[0].url.has_value(), c.accepted) << c.src;
        EXPECT_EQ(image->attachments()[0].cell->alt, QStringLiteral("A"));

        // The paragraph in front gives a refused player something to be missing from.
        const auto player = rendered(nodes(R"({"tag": "p", "children": [{"tag": "text", "text": "x"}]},
            {"tag": "video", "html": "<video></video>", "children": [{"tag": "source", "attributes": {"src": ")" + src + R"("}}]})"));
        EXPECT_EQ(player->attachments().size(), c.accepted ? 1u : 0u) << c.src;
        // A refused player leaves neither a placeholder nor the line break before it, unlike a
        // refused image.
        EXPECT_EQ(rawText(player->content()), c.accepted ? QStringLiteral("x\n\uFFFC") : QStringLiteral("x")) << c.src;
    }
}

TEST(ReaderAttachments, PlayersImagesAndRules)
{
    const auto renderer = rendered(nodes(R"(
        {"tag": "p", "children": [{"tag": "text", "text": "x"}]},
        {"tag": "hr"},
        {"tag": "iframe", "html": "<iframe></iframe>", "attributes": {"src": "https://player.example/1", "data-reader-media": "audio", "height": "152"}},
        {"tag": "audio", "attributes": {"src": "https://cdn.example/a.mp3", "height": "99"}},
        {"tag": "h2", "children": [{"tag": "text", "text": "h"}]},
        {"tag": "hr"},
        {"tag": "img"})"));
    const QTextDocument& content = renderer->content();
    // The seven nodes give five attachments, at offsets 2, 4, 6, 10 and 12; the paragraph and the
    // heading are plain text at 0 and 8.
    EXPECT_EQ(rawText(content), QStringLiteral("x\n\uFFFC\n\uFFFC\n\uFFFC\nh\n\uFFFC\n\uFFFC"));
    const auto& attachments = renderer->attachments();
    ASSERT_EQ(attachments.size(), 5u);

    // A rule makes up the gap above it to 35 points: 21 after a paragraph, 28 after a heading.
    EXPECT_TRUE(attachments[0].cell->isRule);
    EXPECT_DOUBLE_EQ(blockFormatAt(content, int(attachments[0].range.location)).topMargin(), 21);
    // Index 3 is the second rule, the one that follows the h2.
    EXPECT_DOUBLE_EQ(blockFormatAt(content, int(attachments[3].range.location)).topMargin(), 28);

    // The audio mark lets the iframe's height of 152 through but does not set the audio flag, so
    // the label is still that of a video player.
    const ReaderAttachment& embed = attachments[1];
    EXPECT_TRUE(embed.media);
    EXPECT_FALSE(embed.audio);
    EXPECT_EQ(embed.playerHeight, 152);
    EXPECT_EQ(embed.playerHTML, QStringLiteral("<iframe></iframe>"));
    EXPECT_EQ(embed.cell->alt, QStringLiteral("Video player"));
    EXPECT_DOUBLE_EQ(blockFormatAt(content, int(embed.range.location)).bottomMargin(), 28);

    const ReaderAttachment& audio = attachments[2];
    EXPECT_TRUE(audio.audio);
    EXPECT_EQ(audio.playerHeight, std::nullopt); // a height counts only on embeds marked audio
    EXPECT_EQ(audio.cell->alt, QStringLiteral("Audio player"));

    // An img without a src is handled like one with a refused address: it keeps its place and has
    // no url.
    const ReaderAttachment& image = attachments[4];
    EXPECT_FALSE(image.url);
    EXPECT_DOUBLE_EQ(blockFormatAt(content, int(image.range.location)).topMargin(), 21);
    EXPECT_DOUBLE_EQ(blockFormatAt(content, int(image.range.location)).bottomMargin(), 24.5);
    for (const ReaderAttachment& attachment : attachments) {
        EXPECT_EQ(rawText(content).at(attachment.range.location), QChar::ObjectReplacementCharacter);
        // The placeholder stands for no character of the source text, so it maps to nothing.
        EXPECT_EQ(renderer->sourceMap().offsets[size_t(attachment.range.location)], std::nullopt);
    }
}

TEST(ReaderAttachments, CellsDrawTheirPlaceholders)
{
    QImage canvas(120, 80, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&canvas](const ReaderAttachmentCell& cell) {
        // Clears the previous cell's picture, which the alpha checks would otherwise pick up.
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        cell.draw(painter, QRectF(0, 0, 120, 80));
    };
    ReaderAttachmentCell player;
    player.isMedia = true;
    paint(player);
    // The centre pixel: 0 means that nothing at all was drawn there.
    EXPECT_EQ(canvas.pixel(60, 40), 0u); // players are views of their own

    ReaderAttachmentCell image;
    paint(image);
    EXPECT_NE(qAlpha(canvas.pixel(60, 10)), 0); // a grey rounded placeholder
    EXPECT_EQ(qAlpha(canvas.pixel(0, 0)), 0); // cut off by the rounded corner

    ReaderAttachmentCell icon;
    icon.isIcon = true;
    paint(icon);
    EXPECT_EQ(qAlpha(canvas.pixel(2, 2)), 0); // a circle
    EXPECT_NE(qAlpha(canvas.pixel(60, 40)), 0);

    image.layoutWidth = 300;
    // With no displaySize set, the width is the layout width and the height falls back to 60.
    EXPECT_EQ(image.cellSize(), QSizeF(300, 60));
}

// The document lays an attachment out at its cell's size, and follows a size the host writes.
TEST(ReaderAttachments, LayoutTakesTheCellSize)
{
    const auto renderer = rendered(nodes(R"({"tag": "img", "attributes": {"src": "https://example.com/a.png"}})"));
    QTextDocument& content = renderer->content();
    content.setTextWidth(800);
    const QTextBlock block = content.findBlock(0);
    // Measures afresh on each call, so the same block can be compared before and after the resize.
    const auto height = [&] { return content.documentLayout()->blockBoundingRect(block).height(); };
    const qreal placeholder = height();
    EXPECT_GE(placeholder, 60);
    renderer->attachments()[0].cell->displaySize = { 400, 300 };
    // Writing to the cell does not tell the document anything. Marking its one character dirty
    // makes the layout ask for the size again.
    content.markContentsDirty(0, 1);
    EXPECT_GE(height(), 300);
}
