#include "ReaderRenderFixture.h"
#include "Reader/NativeReaderDocument.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"
#include "Support/JSONValue.h"
#include "Support/JSONWriter.h"

#include <gtest/gtest.h>

using reader_fixture::document;

namespace {


// A document whose nodes sit at their UTF-16 places in the text, with a character outside the
// Basic Multilingual Plane written both raw and as an escaped surrogate pair.
const QByteArray nestedDocument = R"({
    "text": "Tea 😀 time\nsecond \ud83c\udf75 cup",
    "children": [
        {"tag": "p", "html": "<p>Tea 😀 time</p>", "extra": [1, 2], "children": [
            {"tag": "text", "text": "Tea 😀 ", "start": 0},
            {"tag": "em", "attributes": {"class": "x", "title": "t"}, "children": [
                {"tag": "text", "text": "time", "start": 7}]}]},
        {"tag": "p", "children": [
            {"tag": "text", "text": "second \ud83c\udf75 cup", "start": 12},
            {"tag": "br", "children": null, "attributes": null, "start": null}]}
    ]})";

void expectTextNodesAtTheirOffsets(const QString& text, const std::vector<ReaderNode>& nodes, int& seen)
{
    for (const ReaderNode& node : nodes) {
        if (node.tag == u"text") {
            ASSERT_TRUE(node.text && node.start);
            EXPECT_EQ(text.mid(*node.start, node.text->size()), *node.text) << node.text->toStdString();
            ++seen;
        }
        expectTextNodesAtTheirOffsets(text, node.children, seen);
    }
}

} // namespace

TEST(NativeReaderDocument, DecodesTheTreeWithUTF16Offsets)
{
    const NativeReaderDocument doc = document(nestedDocument);
    ASSERT_EQ(doc.children.size(), 2u);
    const ReaderNode& first = doc.children[0];
    EXPECT_EQ(first.tag, QStringLiteral("p"));
    EXPECT_EQ(first.html, QStringLiteral("<p>Tea 😀 time</p>"));
    ASSERT_EQ(first.children.size(), 2u);
    EXPECT_EQ(first.children[1].attribute(QStringLiteral("title")), QStringLiteral("t"));
    EXPECT_EQ(first.children[1].attribute(QStringLiteral("href")), std::nullopt);
    const ReaderNode& lineBreak = doc.children[1].children[1];
    EXPECT_TRUE(lineBreak.children.empty());
    EXPECT_TRUE(lineBreak.attributes.isEmpty());
    EXPECT_EQ(lineBreak.start, std::nullopt);
    // The emoji takes two units, so "time" starts at 7, not 6.
    EXPECT_EQ(doc.text.mid(7, 4), QStringLiteral("time"));
    int seen = 0;
    expectTextNodesAtTheirOffsets(doc.text, doc.children, seen);
    EXPECT_EQ(seen, 3);
}

TEST(NativeReaderDocument, MalformedValuesFailTheWholeDocument)
{
    for (const char* json : {
             R"({"text": ""})",
             R"({"children": []})",
             R"({"text": "", "children": [{"text": "no tag"}]})",
             R"({"text": "", "children": [{"tag": "p", "children": [{"tag": "a", "attributes": {"href": 7}}]}]})",
             R"({"text": "", "children": [{"tag": "text", "text": "a", "start": "0"}]})",
             R"({"text": "", "children": [{"tag": "text", "text": "a", "start": 1.5}]})",
             R"({"text": "", "children": [{"tag": "p", "children": {}}]})",
             R"({"text": "", "children": [{"tag": "p", "attributes": []}]})",
             R"({"text": "", "children": [{"tag": 3}]})",
             R"({"text": "", "children": null})",
             R"({"text": 5, "children": []})" }) {
        EXPECT_THROW(document(json), JSONDecodeError) << json;
    }
}

// The tree as the reader script writes it, in one string beside the text: the same document as
// its node objects give.
TEST(NativeReaderDocument, NodesStringReadsAsTheNodeObjects)
{
    const NativeReaderDocument fromObjects = document(nestedDocument);
    // "Tea 😀 " at 0 (7 units), "time" at 7, "second 🍵 cup" at 12 (13 units).
    const QString nodes = QStringLiteral("e1:p0:t0:7;e2:em2:5:class1:x5:title1:tt7:4;)h18:<p>Tea 😀 time</p>)"
                                         "e1:p0:t12:13;e2:br0:))");
    const NativeReaderDocument fromNodes = NativeReaderDocument::fromNodes(fromObjects.text, nodes);
    EXPECT_EQ(fromNodes, fromObjects);

    JSONObjectWriter json;
    json.add(QStringLiteral("text"), fromObjects.text);
    json.add(QStringLiteral("nodes"), nodes);
    EXPECT_EQ(NativeReaderDocument::decode(JSONObjectReader::fromBytes(json.toJson())), fromObjects);
    EXPECT_EQ(NativeReaderDocument::fromNodes(QString(), QString()), NativeReaderDocument());
}

TEST(NativeReaderDocument, MalformedNodesStringFailsTheWholeDocument)
{
    const QString text = QStringLiteral("abc");
    for (const char* nodes : {
             "x",               // no such node
             "t0:4;",           // past the end of the text
             "t3:1;",           // starts at the end
             "t99999999999999999999:1;",
             "t18446744073709551616:1;", // a start that wraps past 2^64 to 0
             "t0:18446744073709551617;", // a length that wraps to 1
             "e1:p18446744073709551616:)", // an attribute count that wraps to 0
             "e18446744073709551617:p0:)", // a name length that wraps to 1
             "e1:p0:]",         // closed by another character
             "e1:p0:t0:1;]",
             "e1:p0:h1:x]",
             "e1:p0:h1:x",      // markup, then the end
             "t0:1",            // unfinished
             "t:1;",            // no number
             "t0;1;",           // wrong separator
             "e1:p0:",          // never closed
             "e1:p0:)x",        // something after the tree
             ")",               // a close without an element
             "e9:p0:)",         // a name longer than what follows
             "e1:p1:4:href)",   // an attribute without its value
             "e1:p0:h5:<p>)",   // markup longer than what follows
             "e1:p0:h1:xt0:1;)", // a child after the markup
             "h1:x",            // markup of no element
             "e1:p0:h1:xh1:x)" }) {
        EXPECT_THROW(NativeReaderDocument::fromNodes(text, QString::fromUtf8(nodes)), JSONDecodeError) << nodes;
    }
    // Nested no deeper than the node objects can be: nothing recurses without end.
    const int deep = JSONValue::maxDepth;
    EXPECT_THROW(NativeReaderDocument::fromNodes(text, QStringLiteral("e3:div0:").repeated(deep) + QStringLiteral(")").repeated(deep)),
        JSONDecodeError);
    EXPECT_NO_THROW(NativeReaderDocument::fromNodes(text, QStringLiteral("e3:div0:").repeated(100) + QStringLiteral(")").repeated(100)));
}

TEST(ReaderNode, VideoPredicates)
{
    struct Case {
        const char* node;
        bool isVideo;
        bool containsVideo;
        bool hasOtherContent;
    };
    for (const Case& c : {
             Case { R"({"tag": "video", "children": [{"tag": "text", "text": "fallback"}]})", true, true, false },
             Case { R"({"tag": "iframe", "attributes": {"data-reader-media": "video"}})", true, true, false },
             Case { R"({"tag": "iframe", "attributes": {"data-reader-media": "audio"}})", false, false, true },
             Case { R"({"tag": "iframe"})", false, false, true },
             Case { R"({"tag": "figure", "children": [{"tag": "video"},
                        {"tag": "figcaption", "children": [{"tag": "text", "text": " \n\t "}]}]})", false, true, false },
             Case { R"({"tag": "figure", "children": [{"tag": "video"},
                        {"tag": "figcaption", "children": [{"tag": "text", "text": " . "}]}]})", false, true, true },
             Case { R"({"tag": "p", "children": [{"tag": "br"}]})", false, false, false },
             Case { R"({"tag": "p"})", false, false, false },
             Case { R"({"tag": "text"})", false, false, false },
             Case { R"({"tag": "div", "children": [{"tag": "hr"}]})", false, false, true },
             Case { R"({"tag": "section", "children": [{"tag": "table"}, {"tag": "div", "children": [{"tag": "video"}]}]})", false, true, true },
             Case { R"({"tag": "img"})", false, false, true } }) {
        const ReaderNode node = ReaderNode::decode(JSONObjectReader::fromBytes(c.node));
        EXPECT_EQ(node.isVideo(), c.isVideo) << c.node;
        EXPECT_EQ(node.containsVideo(), c.containsVideo) << c.node;
        EXPECT_EQ(node.hasContentOtherThanVideo(), c.hasOtherContent) << c.node;
    }
}
