#include "Reader/NativeReaderDocument.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"

#include <gtest/gtest.h>

namespace {

NativeReaderDocument document(const QByteArray& json)
{
    return NativeReaderDocument::decode(JSONObjectReader::fromBytes(json));
}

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
