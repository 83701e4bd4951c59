/*
 * Renders node trees with NativeReaderRenderer and examines the text document that results: its
 * characters, character and block formats, laid-out lines and attachments. The source map is
 * tested along with the text, since highlights depend on going from source to rendered text and
 * back without drifting. Most tests pass a small JSON tree through the fixture's helpers, read the
 * raw text and then look up formats by position. Two go further: the right-to-left test lays the
 * document out at a fixed width, and the palette test constructs the renderer itself.
 */
#include "ReaderRenderFixture.h"

#include "Reader/ReaderTextFormat.h"
#include "Support/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace reader_fixture;

namespace {

// Units of rendered text whose source offset names the same character in the document's text
// (collapsed whitespace renders as a space).
void expectMapsBackToSource(const NativeReaderRenderer& renderer, const QString& source)
{
    const QString text = rawText(renderer.content());
    const auto& offsets = renderer.sourceMap().offsets;
    // Checked first because the loop uses one index for both; a shorter map would be read past its
    // end.
    ASSERT_EQ(qsizetype(offsets.size()), text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Units without a source, such as the break between paragraphs, have nothing to compare.
        if (!offsets[size_t(i)])
            continue;
        const QChar original = source.at(*offsets[size_t(i)]);
        EXPECT_TRUE(text.at(i) == original || (text.at(i) == u' ' && original.isSpace()))
            << "unit " << i << " renders " << int(text.at(i).unicode()) << " from " << int(original.unicode());
    }
}

} // namespace

TEST(NativeReaderRenderer, TextRunsCollapseWhitespaceAndMapEveryUnitBack)
{
    // The white space is split over two runs: "Tea" is followed by two spaces and a line feed in
    // the first, and the second opens with two more spaces. Together they must collapse to one
    // space, so collapsing has to carry on from run to run.
    const NativeReaderDocument doc = document(R"({
        "text": "Tea  \n  😀 time\tfor two\nNext",
        "children": [
            {"tag": "p", "children": [
                {"tag": "text", "text": "Tea  \n", "start": 0},
                {"tag": "text", "text": "  😀 time\tfor", "start": 6},
                {"tag": "text", "text": " two", "start": 19}]},
            {"tag": "p", "children": [{"tag": "text", "text": "Next", "start": 24}]}
        ]})");
    const auto renderer = rendered(doc);
    EXPECT_EQ(rawText(renderer->content()), QStringLiteral("Tea 😀 time for two\nNext"));
    const auto& offsets = renderer->sourceMap().offsets;
    // The second run's first visible unit (the emoji) is its start + 2.
    EXPECT_EQ(offsets[4], 8);
    // The second half of the emoji's surrogate pair has its own offset, one after the first.
    EXPECT_EQ(offsets[5], 9);
    EXPECT_EQ(offsets[19], std::nullopt); // the paragraph break
    expectMapsBackToSource(*renderer, doc.text);

    const ReaderSourceMap& map = renderer->sourceMap();
    // "time": source 11..15 comes back as one run, and that run maps back to it.
    const auto runs = map.renderedRanges({ 11, 4 });
    // "time" is unbroken in the rendered text at 7 to 10, although its source place is 11 to 14.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(rawText(renderer->content()).mid(runs[0].location, runs[0].length), QStringLiteral("time"));
    EXPECT_EQ(map.sourceRange(runs[0]), (TextRange { 11, 4 }));
    // A passage across both paragraphs: two runs, and back the whole passage.
    const auto across = map.renderedRanges({ 20, 6 });
    // Source 20 to 25 is "two", the line feed and "Ne". The rendered break has no source offset,
    // so the passage splits there into 16 to 18 and 20 to 21.
    ASSERT_EQ(across.size(), 2u);
    EXPECT_EQ(rawText(renderer->content()).mid(across[1].location, across[1].length), QStringLiteral("Ne"));
    // The range given covers both runs and the unmapped break between them, 6 units from 16. The
    // way back has to bridge that gap and still give 20 to 25.
    EXPECT_EQ(map.sourceRange({ across[0].location, across[1].end() - across[0].location }), (TextRange { 20, 6 }));
}

TEST(NativeReaderRenderer, UnmappedAndBrokenText)
{
    // No start, a lone surrogate (which JSON cannot carry), and a start at the very limit of
    // the offsets' range.
    const auto paragraph = [](QString text, std::optional<qint64> start) {
        // Built directly rather than from JSON, in the order tag, html, text, start, attributes,
        // children.
        ReaderNode run { QStringLiteral("text"), std::nullopt, std::move(text), start, {}, {} };
        return ReaderNode { QStringLiteral("p"), std::nullopt, std::nullopt, std::nullopt, {}, { run } };
    };
    NativeReaderDocument doc;
    // The last run starts one below the largest value, so the offset of its third letter would
    // overflow.
    doc.children = { paragraph(QStringLiteral("free"), std::nullopt),
        paragraph(QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b"), 0),
        paragraph(QStringLiteral("end"), std::numeric_limits<qint64>::max() - 1) };
    const auto renderer = rendered(doc);
    // The lone surrogate is replaced by one unit, so the units after it keep their offsets: "b"
    // stands at 7 in the text and still maps to 2.
    EXPECT_EQ(rawText(renderer->content()), QStringLiteral("free\na\uFFFDb\nend"));
    const auto& offsets = renderer->sourceMap().offsets;
    EXPECT_EQ(offsets[0], std::nullopt);
    EXPECT_EQ(offsets[7], 2);
    // Position 9 is the "e" of "end". The run is left unmapped from its first unit on, though that
    // unit's own offset would still fit.
    EXPECT_EQ(offsets[9], std::nullopt);
}

TEST(NativeReaderRenderer, ParagraphsAndBreaks)
{
    struct Case {
        const char* children;
        const char* text;
    };
    // Paragraphs that are empty or hold just white space leave no line, while two line breaks in a
    // row leave an empty one. Spaces on both sides of an inline element's edge merge into one, and
    // preformatted text keeps its spaces, tab and break.
    for (const Case& c : {
             Case { R"({"tag":"p","children":[{"tag":"text","text":"a"}]},{"tag":"p"},{"tag":"p","children":[{"tag":"text","text":"b"}]})", "a\nb" },
             Case { R"({"tag":"p","children":[{"tag":"text","text":"a"},{"tag":"br"},{"tag":"br"},{"tag":"text","text":"b"}]})", "a\n\nb" },
             Case { R"({"tag":"p","children":[{"tag":"text","text":"a"}]},{"tag":"p","children":[{"tag":"text","text":"  \n "}]},{"tag":"div","children":[{"tag":"text","text":" b"}]})", "a\nb" },
             Case { R"({"tag":"p","children":[{"tag":"strong","children":[{"tag":"text","text":"x "}]},{"tag":"span","children":[{"tag":"text","text":" y"}]}]})", "x y" },
             Case { R"({"tag":"pre","children":[{"tag":"text","text":"a  b\n\tc"}]})", "a  b\n\tc" } }) {
        EXPECT_EQ(rawText(rendered(nodes(c.children))->content()), QString::fromUtf8(c.text)) << c.children;
    }
}

TEST(NativeReaderRenderer, TextAttributes)
{
    const auto renderer = rendered(nodes(R"(
        {"tag": "blockquote", "children": [{"tag": "text", "text": "Q1"}]},
        {"tag": "pre", "children": [{"tag": "text", "text": "P\nP2"}]},
        {"tag": "blockquote", "children": [{"tag": "text", "text": "Q2"}]},
        {"tag": "p", "children": [{"tag": "text", "text": "x"}, {"tag": "sup", "children": [{"tag": "text", "text": "S"}]},
            {"tag": "th", "children": [{"tag": "text", "text": "B"}]}, {"tag": "b", "children": [{"tag": "text", "text": "N"}]},
            {"tag": "u", "children": [{"tag": "text", "text": "U"}]}, {"tag": "s", "children": [{"tag": "text", "text": "T"}]}]},
        {"tag": "h1", "children": [{"tag": "text", "text": "H"}]},
        {"tag": "figure", "children": [{"tag": "img"}, {"tag": "figcaption", "children": [{"tag": "text", "text": "C"}]}]})"));
    const QTextDocument& content = renderer->content();
    const QString text = rawText(content);
    ASSERT_EQ(text, QStringLiteral("Q1\nP\nP2\nQ2\nxSBNUT\nH\n\uFFFC\nC"));
    // Finds the first occurrence, so a needle must not appear earlier in the text. "P" with its
    // line break names the first line of the code block, and "P2" the second.
    const auto at = [&](QStringView needle) { return int(text.indexOf(needle)); };

    const QTextCharFormat quote = charFormatAt(content, at(u"Q1"));
    EXPECT_EQ(quote.property(ReaderTextProperty::quote).toInt(), 1);
    EXPECT_TRUE(quote.font().italic());
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"Q1")).leftMargin(), 49);
    // Quotations and code blocks share one running number: Q1 is 1, the code block is 2 and Q2 is
    // 3. The number tells neighbouring blocks apart, so it must not start again for each kind.
    EXPECT_EQ(charFormatAt(content, at(u"Q2")).property(ReaderTextProperty::quote).toInt(), 3);

    const QTextCharFormat code = charFormatAt(content, at(u"P2"));
    EXPECT_EQ(code.property(ReaderTextProperty::codeBlock).toInt(), 2);
    EXPECT_EQ(code.font().family(), Theme::font(QStringLiteral("GeistMono-Regular"), 12.6).family());
    EXPECT_FALSE(code.hasProperty(ReaderTextProperty::quote));
    // The block stands off 14 more than a paragraph would; its own lines keep together.
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"P\n")).topMargin(), 14);
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"P\n")).bottomMargin(), 0);
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"P2")).topMargin(), 0);
    // The last line of the block carries the space after it: a paragraph's 14 and the block's
    // extra 14.
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"P2")).bottomMargin(), 28);

    const QTextCharFormat body = charFormatAt(content, at(u"x"));
    const QTextCharFormat sup = charFormatAt(content, at(u"S"));
    EXPECT_GT(sup.baselineOffset(), 0);
    // A QFont gives -1 for whichever of point and pixel size is not in use. The sum is therefore
    // the real size less one on both sides, and compares correctly as long as both fonts use the
    // same unit.
    EXPECT_LT(sup.font().pointSizeF() + sup.font().pixelSize(), body.font().pointSizeF() + body.font().pixelSize());
    // A table heading cell and bold text both take the semibold face.
    EXPECT_EQ(charFormatAt(content, at(u"B")).font().family(),
        Theme::font(QStringLiteral("TiemposText-Semibold"), 16.1).family());
    EXPECT_EQ(charFormatAt(content, at(u"N")).font().family(),
        Theme::font(QStringLiteral("TiemposText-Semibold"), 16.1).family());
    EXPECT_TRUE(charFormatAt(content, at(u"U")).fontUnderline());
    EXPECT_TRUE(charFormatAt(content, at(u"T")).fontStrikeOut());
    // Line heights follow the font size: 16.1 times 1.625 is 26.1625 for the body, and 26.25 times
    // 1.25 is 32.8125 for the heading below.
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"x")).lineHeight(), 16.1 * 1.625);
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"x")).bottomMargin(), 14);
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"H")).topMargin(), 26.25 * 1.3);
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"H")).lineHeight(), 26.25 * 1.25);

    // An image in a captioned figure sits closer to its caption, which is grey and unspoken.
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"\uFFFC")).bottomMargin(), 10.5);
    const QTextCharFormat caption = charFormatAt(content, at(u"C"));
    EXPECT_TRUE(caption.property(ReaderTextProperty::unspoken).toBool());
    EXPECT_NEAR(caption.font().letterSpacing(), -0.42, 0.02); // Qt keeps it in 1/64 steps
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"C")).bottomMargin(), 28);
    EXPECT_FALSE(body.hasProperty(ReaderTextProperty::unspoken));
}

TEST(NativeReaderRenderer, OnlyWebAndMailAddressesBecomeLinks)
{
    struct Case {
        const char* href;
        const char* link; // "" for none
    };
    // The scheme is matched whatever its case, but it is not enough by itself: "http:no-host"
    // names no host and is refused, as is a relative path.
    for (const Case& c : {
             Case { "https://example.com/a", "https://example.com/a" },
             Case { "HTTP://example.com/", "HTTP://example.com/" },
             Case { "mailto:someone@example.com", "mailto:someone@example.com" },
             Case { "/relative/path", "" },
             Case { "javascript:alert(1)", "" },
             Case { "file:///etc/passwd", "" },
             Case { "data:text/html,x", "" },
             Case { "http:no-host", "" } }) {
        // An inner link replaces the outer one, even when it is refused.
        const auto renderer = rendered(nodes(QByteArray(R"({"tag": "a", "attributes": {"href": "https://outer.example/"}, "children": [
            {"tag": "a", "attributes": {"href": ")") + c.href + R"("}, "children": [{"tag": "text", "text": "x"}]}]})"));
        const QTextCharFormat format = charFormatAt(renderer->content(), 0);
        EXPECT_EQ(format.anchorHref(), QUrl(QString::fromUtf8(c.link)).toString(QUrl::FullyEncoded)) << c.href;
        // A refused address must leave plain text, not a link that leads nowhere; the outer link
        // must not show through either.
        EXPECT_EQ(format.isAnchor(), *c.link != 0) << c.href;
    }
}

// Children that are easy to lose: everything a page writes is in the text, where it stands.
TEST(NativeReaderRenderer, EveryChildIsRenderedInPlace)
{
    struct Case {
        const char* name;
        const char* children;
        const char* text;
    };
    // A list placed straight in a list is numbered with letters and does not use up a number, so
    // the outer list goes on with 2. Loose text gets no marker. When an item opens with a picture,
    // the marker waits for the first text after it, and an item with just a picture has none; an
    // empty item still shows its marker.
    for (const Case& c : {
             Case { "list placed straight in a list",
                 R"({"tag":"ol","children":[{"tag":"li","children":[{"tag":"text","text":"one"}]},
                     {"tag":"ol","children":[{"tag":"li","children":[{"tag":"text","text":"inner"}]}]},
                     {"tag":"li","children":[{"tag":"text","text":"two"}]}]})",
                 "1.\tone\na.\tinner\n2.\ttwo" },
             Case { "text straight in a list",
                 R"({"tag":"ul","children":[{"tag":"li","children":[{"tag":"text","text":"item"}]},
                     {"tag":"span","children":[{"tag":"text","text":"loose"}]}]})",
                 "\u2022\titem\nloose" },
             Case { "table caption",
                 R"({"tag":"table","children":[{"tag":"caption","children":[{"tag":"text","text":"Prices"}]},
                     {"tag":"tr","children":[{"tag":"td","children":[{"tag":"text","text":"x"}]}]}]})",
                 "Prices\n\uFFFC" },
             Case { "item opening with a picture",
                 R"({"tag":"ul","children":[{"tag":"li","children":[{"tag":"img","attributes":{"src":"https://e.com/a.png"}},
                     {"tag":"text","text":"after"}]},{"tag":"li","children":[{"tag":"img"}]}]})",
                 "\uFFFC\n\u2022\tafter\n\uFFFC" },
             Case { "empty item", R"({"tag":"ul","children":[{"tag":"li"}]})", "\u2022\t" } }) {
        EXPECT_EQ(rawText(rendered(nodes(c.children))->content()), QString::fromUtf8(c.text)) << c.name;
    }
}

TEST(NativeReaderRenderer, BoldAndTypewriterFaces)
{
    // The letters render as "rBSTKMC", so the positions used below run from 0 for the regular text
    // to 6 for the code element.
    const auto renderer = rendered(nodes(R"({"tag": "p", "children": [{"tag": "text", "text": "r"},
        {"tag": "b", "children": [{"tag": "text", "text": "B"}]}, {"tag": "strong", "children": [{"tag": "text", "text": "S"}]},
        {"tag": "tt", "children": [{"tag": "text", "text": "T"}]}, {"tag": "kbd", "children": [{"tag": "text", "text": "K"}]},
        {"tag": "samp", "children": [{"tag": "text", "text": "M"}]}, {"tag": "code", "children": [{"tag": "text", "text": "C"}]}]})"));
    const QTextDocument& content = renderer->content();
    const QFont regular = charFormatAt(content, 0).font();
    const QFont semibold = Theme::font(QStringLiteral("TiemposText-Semibold"), 16.1);
    // If the semibold face were not loaded, both fonts could resolve to the same one, and the
    // comparisons below would pass without proving anything.
    ASSERT_NE(QFontInfo(semibold).weight(), QFontInfo(regular).weight());
    for (int at : { 1, 2 }) {
        // QFontInfo describes the font that was really found, where QFont would just repeat what
        // was asked for.
        EXPECT_EQ(QFontInfo(charFormatAt(content, at).font()).weight(), QFontInfo(semibold).weight()) << at;
        EXPECT_EQ(QFontInfo(charFormatAt(content, at).font()).family(), QFontInfo(semibold).family()) << at;
    }
    const QFont code = charFormatAt(content, 6).font();
    EXPECT_TRUE(QFontInfo(code).fixedPitch());
    // The other typewriter elements are compared with the code element's font, which was found to
    // be fixed pitch just above.
    for (int at : { 3, 4, 5 })
        EXPECT_EQ(charFormatAt(content, at).font(), code) << at;
}

// Right-to-left text starts at the right edge of the column: paragraphs, list markers before
// their items' text, and the extra indent of quotations.
TEST(NativeReaderRenderer, RightToLeftBlocksRunFromTheRightEdge)
{
    const auto renderer = rendered(nodes(R"(
        {"tag": "p", "attributes": {"dir": "rtl"}, "children": [{"tag": "text", "text": "שלום עולם"}]},
        {"tag": "ul", "attributes": {"dir": "rtl"}, "children": [{"tag": "li", "children": [{"tag": "text", "text": "פריט"}]}]},
        {"tag": "blockquote", "attributes": {"dir": "rtl"}, "children": [{"tag": "text", "text": "ציטוט"}]},
        {"tag": "div", "attributes": {"dir": "auto"}, "children": [{"tag": "text", "text": "מילה and words"}]},
        {"tag": "p", "children": [{"tag": "text", "text": "left"}]})"));
    // Not const, because the test sets the width that the lines are measured against.
    QTextDocument& content = renderer->content();
    const qreal width = 600;
    content.setTextWidth(width);
    // Asking for the size makes Qt finish the layout, which it otherwise does lazily. Without it
    // the blocks might have no lines to read yet.
    content.documentLayout()->documentSize();
    const qreal inset = ReaderTextFormat::columnInset;
    // The blocks are numbered as they stand in the tree: 0 paragraph, 1 list item, 2 quotation, 3
    // automatic direction, 4 left-to-right paragraph.
    const auto lineOf = [&](int blockNumber) { return content.findBlockByNumber(blockNumber).layout()->lineAt(0); };
    const auto rightEdge = [&](int blockNumber) {
        const QTextLine line = lineOf(blockNumber);
        // The natural rectangle covers the text itself; the line's full rectangle would reach the
        // edge whatever the alignment.
        return line.naturalTextRect().right();
    };

    EXPECT_NEAR(rightEdge(0), width - inset, 1);
    // Shows that the short text leaves room at its left. A line filling the whole column would
    // touch the right edge in either direction.
    EXPECT_GT(lineOf(0).naturalTextRect().left(), inset + 10);
    // The marker stands right of the item's text, which starts at the list's indent.
    const QTextLine item = lineOf(1);
    // Cursor 0 is before the marker, 1 before the tab and 2 before the item's first letter. In
    // right-to-left text a larger x comes earlier in reading order.
    EXPECT_NEAR(item.cursorToX(2), width - inset - ReaderTextFormat::listIndent, 1);
    EXPECT_GT(item.cursorToX(0), item.cursorToX(2) + 6);
    // The marker has to stay within the column, allowing 1 for rounding.
    EXPECT_LE(item.cursorToX(0), width - inset + 1);
    // The quotation's first letter (its slanted letters may reach past it).
    EXPECT_NEAR(lineOf(2).cursorToX(0), width - inset - ReaderTextFormat::blockIndent, 1);
    // With "auto" the first strongly directional letter decides. It is Hebrew here, so the block
    // runs from the right although English words follow.
    EXPECT_NEAR(rightEdge(3), width - inset, 1);
    EXPECT_NEAR(lineOf(4).naturalTextRect().left(), inset, 1);
    // Compared with right-to-left rather than with left-to-right, because a block that sets no
    // direction reports automatic. The direction of the blocks before must not carry over.
    EXPECT_NE(content.findBlockByNumber(4).blockFormat().layoutDirection(), Qt::RightToLeft);
}

// A renderer built off the GUI thread is given the palette to colour for: its text, links and
// tables take their colours from that palette, not from the application's.
TEST(NativeReaderRenderer, ColoursComeFromThePaletteItIsGiven)
{
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    // If the application's palette gave the same grey, a renderer that ignored its own palette
    // would pass unnoticed.
    ASSERT_NE(Theme::gray(12).resolve(dark), Theme::gray(12).resolve(QGuiApplication::palette()));
    NativeReaderRenderer renderer(dark);
    renderer.renderDocument(nodes(R"({"tag": "p", "children": [{"tag": "text", "text": "Plain "},
        {"tag": "a", "attributes": {"href": "https://example.com/"}, "children": [{"tag": "text", "text": "link"}]}]},
        {"tag": "table", "children": [{"tag": "tbody", "children": [{"tag": "tr", "children": [
            {"tag": "td", "children": [{"tag": "text", "text": "cell"}]}]}]}]})"));
    const QTextCharFormat plain = charFormatAt(renderer.content(), 0);
    EXPECT_EQ(plain.foreground().color(), Theme::gray(12).resolve(dark));
    // "Plain " is six units long, so the link's first letter is at 6.
    const QTextCharFormat link = charFormatAt(renderer.content(), int(QStringLiteral("Plain ").size()));
    ASSERT_TRUE(link.isAnchor());
    EXPECT_EQ(link.underlineColor(), Theme::gray(8).resolve(dark));
    ASSERT_EQ(renderer.attachments().size(), size_t(1));
    // A table is drawn from a renderer and document of its own, so the palette has to be handed on
    // to it; colouring the outer text correctly does not show that.
    const std::shared_ptr<NativeReaderRenderer>& table = renderer.attachments().front().tableRenderer;
    ASSERT_TRUE(table);
    // Searched for in the table's own document, since the outer text holds no cell text.
    const int cell = int(rawText(table->content()).indexOf(QStringLiteral("cell")));
    ASSERT_GE(cell, 0);
    EXPECT_EQ(charFormatAt(table->content(), cell).foreground().color(), Theme::gray(12).resolve(dark));
}
