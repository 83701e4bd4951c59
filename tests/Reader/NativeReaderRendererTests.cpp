#include "ReaderRenderFixture.h"

#include "Reader/ReaderTextFormat.h"
#include "Support/Theme.h"

#include <gtest/gtest.h>

using namespace reader_fixture;

namespace {

// Units of rendered text whose source offset names the same character in the document's text
// (collapsed whitespace renders as a space).
void expectMapsBackToSource(const NativeReaderRenderer& renderer, const QString& source)
{
    const QString text = rawText(renderer.content());
    const auto& offsets = renderer.sourceMap().offsets;
    ASSERT_EQ(qsizetype(offsets.size()), text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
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
    EXPECT_EQ(offsets[5], 9);
    EXPECT_EQ(offsets[19], std::nullopt); // the paragraph break
    expectMapsBackToSource(*renderer, doc.text);

    const ReaderSourceMap& map = renderer->sourceMap();
    // "time": source 11..15 comes back as one run, and that run maps back to it.
    const auto runs = map.renderedRanges({ 11, 4 });
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(rawText(renderer->content()).mid(runs[0].location, runs[0].length), QStringLiteral("time"));
    EXPECT_EQ(map.sourceRange(runs[0]), (TextRange { 11, 4 }));
    // A passage across both paragraphs: two runs, and back the whole passage.
    const auto across = map.renderedRanges({ 20, 6 });
    ASSERT_EQ(across.size(), 2u);
    EXPECT_EQ(rawText(renderer->content()).mid(across[1].location, across[1].length), QStringLiteral("Ne"));
    EXPECT_EQ(map.sourceRange({ across[0].location, across[1].end() - across[0].location }), (TextRange { 20, 6 }));
}

TEST(NativeReaderRenderer, UnmappedAndBrokenText)
{
    // No start, a lone surrogate (which JSON cannot carry), and a start at the very limit of
    // the offsets' range.
    const auto paragraph = [](QString text, std::optional<qint64> start) {
        ReaderNode run { QStringLiteral("text"), std::nullopt, std::move(text), start, {}, {} };
        return ReaderNode { QStringLiteral("p"), std::nullopt, std::nullopt, std::nullopt, {}, { run } };
    };
    NativeReaderDocument doc;
    doc.children = { paragraph(QStringLiteral("free"), std::nullopt),
        paragraph(QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b"), 0),
        paragraph(QStringLiteral("end"), std::numeric_limits<qint64>::max() - 1) };
    const auto renderer = rendered(doc);
    EXPECT_EQ(rawText(renderer->content()), QStringLiteral("free\na\uFFFDb\nend"));
    const auto& offsets = renderer->sourceMap().offsets;
    EXPECT_EQ(offsets[0], std::nullopt);
    EXPECT_EQ(offsets[7], 2);
    EXPECT_EQ(offsets[9], std::nullopt);
}

TEST(NativeReaderRenderer, ParagraphsAndBreaks)
{
    struct Case {
        const char* children;
        const char* text;
    };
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
    const auto at = [&](QStringView needle) { return int(text.indexOf(needle)); };

    const QTextCharFormat quote = charFormatAt(content, at(u"Q1"));
    EXPECT_EQ(quote.property(ReaderTextProperty::quote).toInt(), 1);
    EXPECT_TRUE(quote.font().italic());
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"Q1")).leftMargin(), 49);
    EXPECT_EQ(charFormatAt(content, at(u"Q2")).property(ReaderTextProperty::quote).toInt(), 3);

    const QTextCharFormat code = charFormatAt(content, at(u"P2"));
    EXPECT_EQ(code.property(ReaderTextProperty::codeBlock).toInt(), 2);
    EXPECT_EQ(code.font().family(), Theme::font(QStringLiteral("GeistMono-Regular"), 12.6).family());
    EXPECT_FALSE(code.hasProperty(ReaderTextProperty::quote));
    // The block's first and last lines stand off 14 more than its own lines.
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"P\n")).topMargin(), 14);
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"P\n")).bottomMargin(), 14);
    EXPECT_DOUBLE_EQ(blockFormatAt(content, at(u"P2")).bottomMargin(), 28);

    const QTextCharFormat body = charFormatAt(content, at(u"x"));
    const QTextCharFormat sup = charFormatAt(content, at(u"S"));
    EXPECT_GT(sup.baselineOffset(), 0);
    EXPECT_LT(sup.font().pointSizeF() + sup.font().pixelSize(), body.font().pointSizeF() + body.font().pixelSize());
    EXPECT_EQ(charFormatAt(content, at(u"B")).font().family(),
        Theme::font(QStringLiteral("TiemposText-Semibold"), 16.1).family());
    EXPECT_EQ(charFormatAt(content, at(u"N")).font(), body.font()); // "b" is not bold here
    EXPECT_TRUE(charFormatAt(content, at(u"U")).fontUnderline());
    EXPECT_TRUE(charFormatAt(content, at(u"T")).fontStrikeOut());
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
        EXPECT_EQ(format.isAnchor(), *c.link != 0) << c.href;
    }
}
