/*
 * Renders lists from JSON and checks their markers, numbering, spacing and horizontal alignment. A
 * list item comes out as a line of marker, tab and text, and the tests rely on that shape:
 * markers() cuts each line at its tab, and offset 2 of a line with a bullet is where the item's
 * text begins. The numbering tests compare strings alone. The alignment tests have to lay the
 * document out first, because line positions exist only after that.
 */
#include "ReaderRenderFixture.h"

#include "Reader/ReaderTextFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace reader_fixture;

namespace {

// Returns the items joined by commas but without brackets, so that callers can splice them into a
// children array. itemAttributes must be a complete JSON object and is repeated on every item.
QByteArray items(int count, const char* itemAttributes = "{}")
{
    QByteArray json;
    for (int i = 0; i < count; ++i) {
        json += (i ? "," : "") + QByteArray(R"({"tag": "li", "attributes": )") + itemAttributes
            + R"(, "children": [{"tag": "text", "text": "i"}]})";
    }
    return json;
}

// The list's markers, one per line, without the item text.
QStringList markers(const QByteArray& listJSON)
{
    QStringList found;
    // The renderer is a temporary that may be gone once the loop body runs; the split list holds
    // its own copies of the lines.
    for (const QString& line : rawText(rendered(nodes(listJSON))->content()).split(u'\n')) {
        const qsizetype tab = line.indexOf(u'\t');
        // Lines without a tab are not list items and are passed over, such as a paragraph placed
        // in a list.
        if (tab >= 0)
            found.append(line.left(tab));
    }
    return found;
}

} // namespace

TEST(ReaderList, Markers)
{
    struct Case {
        QByteArray list;
        // In document order with nesting flattened, so an outer item's marker comes before those
        // of the list inside it.
        QStringList markers;
    };
    const QByteArray three = items(3);
    // A start of "+3" counts as 3, while "x3" and " 3" are rejected and numbering begins at 1. A
    // reversed list without a start begins at its item count, here 3, and one that starts at 1
    // goes on to 0 and -1. An item's value of 10 makes the next one 11. Bullets change for three
    // levels and then repeat the last. An ordered list inside a bulleted one uses letters: 25 is
    // y, 26 is z, and 27, past the alphabet, is written as a number.
    for (const Case& c : {
             Case { R"({"tag": "ol", "children": [)" + three + "]}", { "1.", "2.", "3." } },
             Case { R"({"tag": "ol", "attributes": {"start": "3"}, "children": [)" + three + "]}", { "3.", "4.", "5." } },
             Case { R"({"tag": "ol", "attributes": {"start": "+3"}, "children": [)" + three + "]}", { "3.", "4.", "5." } },
             Case { R"({"tag": "ol", "attributes": {"reversed": ""}, "children": [)" + three + "]}", { "3.", "2.", "1." } },
             Case { R"({"tag": "ol", "attributes": {"start": "x3"}, "children": [)" + three + "]}", { "1.", "2.", "3." } },
             Case { R"({"tag": "ol", "attributes": {"start": " 3"}, "children": [)" + three + "]}", { "1.", "2.", "3." } },
             Case { R"({"tag": "ol", "attributes": {"reversed": "", "start": "1"}, "children": [)" + three + "]}", { "1.", "0.", "-1." } },
             Case { R"({"tag": "ol", "children": [{"tag": "li"}, {"tag": "li", "attributes": {"value": "10"}}, {"tag": "li"}, {"tag": "p"}]})",
                 { "1.", "10.", "11." } },
             Case { R"({"tag": "ul", "children": [{"tag": "li", "children": [{"tag": "ul", "children": [{"tag": "li", "children": [
                        {"tag": "ul", "children": [{"tag": "li", "children": [{"tag": "ul", "children": [{"tag": "li"}]}]}]}]}]}]}]})",
                 { "\u2022", "\u25E6", "\u25AA", "\u25AA" } },
             Case { R"({"tag": "ul", "children": [{"tag": "li", "children": [{"tag": "ol", "attributes": {"start": "25"}, "children": [)"
                        + three + "]}]}]}",
                 { "\u2022", "y.", "z.", "27." } } }) {
        EXPECT_EQ(markers(c.list), c.markers) << c.list.toStdString();
    }
}

// Numbers that start or are set at the 64-bit limits stay there instead of wrapping to the
// other end of the range.
TEST(ReaderList, NumbersSaturateAtTheLimits)
{
    struct Case {
        const char* attributes;
        QStringList markers;
    };
    // From 9223372036854775806 the next item reaches the maximum and the third repeats it. A start
    // with too many digits is clamped to the nearer limit instead of being rejected like "x3".
    // Reversed lists do the same at the minimum, whose magnitude is one larger.
    for (const Case& c : {
             Case { R"({"start": "9223372036854775806"})", { "9223372036854775806.", "9223372036854775807.", "9223372036854775807." } },
             Case { R"({"start": "99999999999999999999999"})", { "9223372036854775807.", "9223372036854775807.", "9223372036854775807." } },
             Case { R"({"reversed": "", "start": "-9223372036854775807"})", { "-9223372036854775807.", "-9223372036854775808.", "-9223372036854775808." } },
             Case { R"({"reversed": "", "start": "-99999999999999999999"})", { "-9223372036854775808.", "-9223372036854775808.", "-9223372036854775808." } } }) {
        EXPECT_EQ(markers(R"({"tag": "ol", "attributes": )" + QByteArray(c.attributes) + R"(, "children": [)" + items(3) + "]}"),
            c.markers) << c.attributes;
    }
    // An item's own value at the limit.
    EXPECT_EQ(markers(R"({"tag": "ol", "children": [)" + items(2, R"({"value": "9223372036854775807"})") + "]}"),
        (QStringList { "9223372036854775807.", "9223372036854775807." }));
}

TEST(ReaderList, ItemTextStartsOnTheMarkerLine)
{
    const auto renderer = rendered(nodes(R"(
        {"tag": "ul", "children": [
            {"tag": "li", "children": [{"tag": "p", "children": [{"tag": "text", "text": "one"}]}]},
            {"tag": "li", "children": [{"tag": "text", "text": "two"}]}]},
        {"tag": "p", "children": [{"tag": "text", "text": "after"}]})"));
    const QTextDocument& content = renderer->content();
    // A paragraph inside an item and bare text in an item give the same line. The second item
    // starts at offset 6, after the bullet, tab, "one" and line break.
    EXPECT_EQ(rawText(content), QStringLiteral("\u2022\tone\n\u2022\ttwo\nafter"));
    const QTextBlockFormat item = blockFormatAt(content, 0);
    EXPECT_DOUBLE_EQ(item.leftMargin(), ReaderTextFormat::columnInset + ReaderTextFormat::listIndent);
    // The marker begins at least 6 points to the left of the text.
    EXPECT_LE(ReaderTextFormat::firstLineIndent(item), item.leftMargin() - 6);
    EXPECT_DOUBLE_EQ(item.bottomMargin(), 7);
    // The last paragraph of a top-level list keeps a body paragraph's distance.
    EXPECT_DOUBLE_EQ(blockFormatAt(content, 6).bottomMargin(), 14);
    // The bullets and the tabs after them are added by the renderer, so they have no source
    // offset.
    for (int marker : { 0, 1, 6, 7 })
        EXPECT_EQ(renderer->sourceMap().offsets[size_t(marker)], std::nullopt);

    // Laid out, the marker stands before the head indent and the text starts at it.
    QTextDocument& laidOut = renderer->content();
    laidOut.setTextWidth(600);
    // Called for its effect: asking for the size completes the layout, without which the block
    // might have no line to read.
    laidOut.documentLayout()->documentSize();
    const QTextLine line = laidOut.firstBlock().layout()->lineAt(0);
    EXPECT_LT(line.cursorToX(0), item.leftMargin() - 6 + 0.5);
    // Position 2 is the first letter of "one", after the bullet and the tab.
    EXPECT_NEAR(line.cursorToX(2), item.leftMargin(), 0.5);
}

// Text placed straight in a list starts where the items' text starts, and a list inside a table
// cell is indented from the cell's edge as a list of the article is from the column.
TEST(ReaderList, LooseTextAndListsInCellsLineUpWithTheItemsText)
{
    const auto laidOutLine = [](QTextDocument& content, const QString& startingWith) {
        content.setTextWidth(700);
        content.documentLayout()->documentSize();
        for (QTextBlock block = content.begin(); block.isValid(); block = block.next()) {
            if (block.text().startsWith(startingWith))
                return std::make_pair(block.layout()->lineAt(0), content.documentLayout()->blockBoundingRect(block).left());
        }
        // FAIL() would return without a value, which this lambda cannot do.
        ADD_FAILURE() << startingWith.toStdString();
        // qreal(0) keeps the pair's type the same as in the return above, as the deduced return
        // type requires.
        return std::make_pair(QTextLine(), qreal(0));
    };
    const auto list = rendered(nodes(R"(
        {"tag": "ul", "children": [
            {"tag": "li", "children": [{"tag": "text", "text": "one"}]},
            {"tag": "text", "text": "loose"}]})"));
    const auto [item, itemLeft] = laidOutLine(list->content(), QStringLiteral("\u2022"));
    // A QTextLine refers to its block's layout and is no copy, so both calls must use the same
    // width for the first line to keep its positions.
    const auto [loose, looseLeft] = laidOutLine(list->content(), QStringLiteral("loose"));
    // cursorToX counts from the block's own origin, so the block's left edge is added before two
    // blocks are compared. Loose text has no marker and is measured at 0, the item's text at 2.
    EXPECT_NEAR(looseLeft + loose.cursorToX(0), itemLeft + item.cursorToX(2), 0.5);

    const auto table = rendered(nodes(R"(
        {"tag": "table", "children": [{"tag": "tr", "children": [{"tag": "td", "children": [
            {"tag": "text", "text": "cell"},
            {"tag": "ul", "children": [{"tag": "li", "children": [{"tag": "text", "text": "bullet"}]}]}]}]}]})"));
    ASSERT_FALSE(table->attachments().empty());
    // A table is an attachment with a renderer and document of its own, so the cell text has to be
    // looked up there.
    QTextDocument& cells = table->attachments().front().tableRenderer->content();
    const auto [text, textLeft] = laidOutLine(cells, QStringLiteral("cell"));
    const auto [bullet, bulletLeft] = laidOutLine(cells, QStringLiteral("\u2022"));
    EXPECT_GE(bulletLeft + bullet.cursorToX(0), textLeft + text.cursorToX(0) + 6);
    // The plain text "cell" marks the cell's edge. The list is indented from it by listIndent
    // alone, without the columnInset that a top-level list adds.
    EXPECT_NEAR(bulletLeft + bullet.cursorToX(2), textLeft + text.cursorToX(0) + ReaderTextFormat::listIndent, 0.5);
}
