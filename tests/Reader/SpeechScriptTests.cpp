/*
 * Checks how a rendered text document is cut into segments to be spoken, and that a segment can be
 * traced back to its place in that text. The document comes either from the renderer, through the
 * shared fixture, or from Runs, which writes formatted text directly. The rule behind the tests is
 * one spoken unit for one rendered unit: a mark is replaced by something of equal length, so a
 * segment's start plus an offset in it gives a document position.
 */
#include "ReaderRenderFixture.h"

#include "Reader/ReaderTextFormat.h"
#include "Reader/SpeechScript.h"

#include <QTextCursor>
#include <gtest/gtest.h>

using namespace reader_fixture;

namespace {

// The texts of a script's segments, in order.
QStringList texts(const SpeechScript& script)
{
    QStringList found;
    for (const SpeechScript::Segment& segment : script.segments)
        found.append(segment.text);
    return found;
}

// Every segment's text is where its range says in the rendered text.
void expectInPlace(const SpeechScript& script, const QTextDocument& rendered)
{
    // Raw text keeps Qt's own characters, such as paragraph separators, unit for unit, so that the
    // segments' ranges can index it.
    const QString raw = rendered.toRawText();
    for (const SpeechScript::Segment& segment : script.segments) {
        // Checked first, since a length that differs means some replacement has shifted the
        // offsets behind it.
        ASSERT_EQ(segment.text.size(), segment.range.length);
        QString shown = raw.mid(segment.range.location, segment.range.length);
        // Repeats the two replacements that speech makes, a comma for a middle dot and a space for
        // a tab. Blanked unspoken runs are not repeated here, so a script that has them inside a
        // segment cannot be checked this way.
        shown.replace(QChar(u'\u00B7'), QChar(u','));
        shown.replace(QChar(u'\t'), QChar(u' '));
        EXPECT_EQ(shown, segment.text);
    }
}

// Reader text written run by run; a run may be marked unspoken.
struct Runs {
    QTextDocument document;
    // Must be declared after the document, as members are initialised in order and the cursor is
    // built on it.
    QTextCursor cursor {&document};

    Runs& text(const QString& text, bool unspoken = false)
    {
        // A fresh format for each run, so that an unspoken mark does not carry over to the next
        // one.
        QTextCharFormat format;
        if (unspoken)
            format.setProperty(ReaderTextProperty::unspoken, true);
        cursor.insertText(text, format);
        return *this;
    }
};

} // namespace

TEST(SpeechScript, ReadsTheRenderedArticleWithoutBulletsCaptionsOrTables)
{
    // The bullet is left out, but the number of an ordered item is spoken. The table is a single
    // attachment character in this text, with its words in a document of their own.
    const auto renderer = rendered(nodes(R"(
        {"tag": "p", "children": [{"tag": "text", "text": "Opening words."}]},
        {"tag": "ul", "children": [{"tag": "li", "children": [{"tag": "text", "text": "First point"}]}]},
        {"tag": "ol", "children": [{"tag": "li", "children": [{"tag": "text", "text": "Numbered point"}]}]},
        {"tag": "table", "children": [{"tag": "tbody", "children": [{"tag": "tr", "children": [
            {"tag": "td", "children": [{"tag": "text", "text": "Cell text"}]}]}]}]},
        {"tag": "figure", "children": [{"tag": "figcaption", "children": [{"tag": "text", "text": "A caption"}]}]},
        {"tag": "p", "children": [{"tag": "text", "text": "Closing words."}]})"));
    const QTextDocument& content = renderer->content();
    const SpeechScript script(content);

    EXPECT_EQ(texts(script), QStringList({"Opening words.", "First point", "1. Numbered point", "Closing words."}));
    expectInPlace(script, content);
    // The text after the table keeps its place.
    EXPECT_EQ(script.segments.back().range.location, content.toRawText().indexOf(QStringLiteral("Closing words.")));
}

TEST(SpeechScript, TurnsLayoutMarksIntoPausesAndKeepsEveryOffset)
{
    struct Case {
        const char* name;
        QString text;
        QStringList spoken;
    };
    const Case cases[] = {
        {"middle dot", QStringLiteral("Tea \u00B7 cakes"), {QStringLiteral("Tea , cakes")}},
        {"line separator", QStringLiteral("One line\u2028Another line"), {QStringLiteral("One line"), QStringLiteral("Another line")}},
        {"trailing tab and spaces", QStringLiteral("\u00A0 Words\t \t"), {QStringLiteral("Words")}},
        {"arrow and squares", QStringLiteral("\u25AA Link \u2197"), {QStringLiteral("Link")}},
        {"only dashes and stars", QStringLiteral("-- ** --\nReal text"), {QStringLiteral("Real text")}},
        {"only an emoji", QStringLiteral("\U0001F600\nAfter"), {QStringLiteral("After")}},
        {"letters beyond the basic plane", QStringLiteral("\U0001D400\U0001D401 math \U00020000"),
            {QStringLiteral("\U0001D400\U0001D401 math \U00020000")}},
        {"carriage returns", QStringLiteral("Left\rRight"), {QStringLiteral("Left"), QStringLiteral("Right")}},
    };
    for (const Case& c : cases) {
        Runs runs;
        // The leading line takes 10 units, since its emoji counts as two, so an offset counted in
        // whole characters would show up as a misplaced range. It also shows that an emoji beside
        // words is kept, while a line of nothing else is dropped.
        runs.text(QStringLiteral("\U0001F600 Start.\n")).text(c.text);
        const SpeechScript script(runs.document);
        QStringList expected {QStringLiteral("\U0001F600 Start.")};
        expected += c.spoken;
        EXPECT_EQ(texts(script), expected) << c.name;
        expectInPlace(script, runs.document);
    }
}

TEST(SpeechScript, UnspokenRunsBecomeSpacesInPlace)
{
    Runs runs;
    // "Publisher" and its line break take 10 units and give no segment. In the second line the 9
    // units of "(caption)" turn into 9 spaces, so the length stays 6 + 9 + 4 = 19.
    runs.text(QStringLiteral("Publisher"), true).text(QStringLiteral("\nTitle "))
        .text(QStringLiteral("(caption)"), true).text(QStringLiteral(" end"));
    const SpeechScript script(runs.document);
    ASSERT_EQ(script.segments.size(), 1u);
    EXPECT_EQ(script.segments[0].text, QStringLiteral("Title           end"));
    EXPECT_EQ(script.segments[0].range, (TextRange {10, 19}));
}

TEST(SpeechScript, MapsAWordOfASegmentBackToTheRenderedText)
{
    Runs runs;
    // The bullet and tab take units 0 and 1, so "First item" starts at 2 and "Second" at 13. The
    // word "item", at 6 in its segment, is therefore at 8 in the document.
    runs.text(QStringLiteral("\u2022\tFirst item\nSecond"));
    const SpeechScript script(runs.document);
    ASSERT_EQ(script.segments.size(), 2u);
    EXPECT_EQ(script.segments[0].range, (TextRange {2, 10}));
    EXPECT_EQ(script.range(0, {6, 4}), (TextRange {8, 4}));
    EXPECT_EQ(script.range(0, {0, 10}), (TextRange {2, 10})) << "a range ending at the segment's end";
    EXPECT_EQ(script.range(0, {6, 5}), std::nullopt) << "one unit beyond";
    EXPECT_EQ(script.range(1, {0, 6}), (TextRange {13, 6}));
    // A segment index past the end or below zero gives no range.
    EXPECT_EQ(script.range(2, {0, 1}), std::nullopt);
    EXPECT_EQ(script.range(-1, {0, 1}), std::nullopt);
    EXPECT_TRUE(SpeechScript(QTextDocument()).segments.empty());
}
