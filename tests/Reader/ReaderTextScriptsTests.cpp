#include "ReaderRenderFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <algorithm>

using namespace reader_fixture;

namespace {

// The glyphs of every line of `block`, as they are drawn.
QList<QGlyphRun> glyphRuns(const QTextBlock& block)
{
    QList<QGlyphRun> runs;
    for (int i = 0; i < block.layout()->lineCount(); ++i)
        runs += block.layout()->lineAt(i).glyphRuns();
    return runs;
}

// The reader's laid-out text, `width` wide.
QTextDocument& laidOut(NativeReaderRenderer& renderer, qreal width = 600)
{
    QTextDocument& content = renderer.content();
    content.setTextWidth(width);
    content.documentLayout()->documentSize();
    return content;
}

// Text in the scripts the bundled faces lack is drawn, in every style the reader gives it,
// with glyphs of a face the reader's own fonts name, never with the empty box of a face
// without them.
TEST(ReaderTextScripts, OtherScriptsAreDrawnByFacesThatHaveThem)
{
    const char* const texts[] = { "مرحبا بالعالم", "日本語のテキストです", "שלום עולם", "中文的文字" };
    for (const char* tag : { "p", "em", "strong", "h2", "code" }) {
        for (const char* text : texts) {
            const QByteArray node = QByteArray(R"({"tag": ")") + tag + R"(", "children": [{"tag": "text", "text": ")"
                + text + R"("}]})";
            const auto renderer = rendered(nodes(tag == QByteArray("p") || tag == QByteArray("h2")
                    ? node
                    : R"({"tag": "p", "children": [)" + node + "]}"));
            QTextDocument& content = laidOut(*renderer);
            const QTextBlock block = content.findBlock(0);
            const QStringList families = charFormatAt(content, 0).font().families();
            const QList<QGlyphRun> runs = glyphRuns(block);
            ASSERT_FALSE(runs.isEmpty()) << tag << ' ' << text;
            for (const QGlyphRun& run : runs) {
                EXPECT_FALSE(run.glyphIndexes().contains(0)) << tag << ' ' << text << " in " << run.rawFont().familyName().toStdString();
                EXPECT_TRUE(families.contains(run.rawFont().familyName()))
                    << tag << ' ' << text << ": " << run.rawFont().familyName().toStdString() << " is not among "
                    << families.join(u", ").toStdString();
            }
            const QString shown = block.text();
            for (const QChar c : shown) {
                if (c.isSpace())
                    continue;
                EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [&](const QGlyphRun& run) {
                    return run.rawFont().supportsCharacter(c);
                })) << tag << ' ' << text << " U+" << std::hex << int(c.unicode());
            }
        }
    }
}

// A right-to-left quotation keeps the spaces after its colon and comma: they are laid out in
// the face of the letters around them, as wide as that face makes them, not as the narrow
// upright spaces of the bundled face that slanted letters cover. Words of another script keep
// the bundled face.
TEST(ReaderTextScripts, RightToLeftQuotationsKeepTheirSpaces)
{
    const QString quotation = QString::fromUtf8("ציטוט: זהו, טקסט");
    for (const QByteArray& children : {
             QByteArray(R"({"tag": "blockquote", "attributes": {"dir": "rtl"}, "children": [{"tag": "p", "children": [
                 {"tag": "text", "text": "ציטוט: זהו, טקסט"}]}]})"),
             // Cut into runs at the punctuation, as pages often are.
             QByteArray(R"({"tag": "blockquote", "attributes": {"dir": "rtl"}, "children": [{"tag": "p", "children": [
                 {"tag": "em", "children": [{"tag": "text", "text": "ציטוט:"}]}, {"tag": "text", "text": " זהו,"},
                 {"tag": "em", "children": [{"tag": "text", "text": " טקסט"}]}]}]})"),
         }) {
        const auto renderer = rendered(nodes(children));
        QTextDocument& content = laidOut(*renderer);
        const QTextBlock block = content.findBlock(0);
        ASSERT_EQ(block.text(), quotation);
        const QTextLine line = block.layout()->lineAt(0);
        const QList<QGlyphRun> runs = glyphRuns(block);
        const auto lettersRun = std::find_if(runs.begin(), runs.end(),
            [&](const QGlyphRun& run) { return run.rawFont().supportsCharacter(quotation.at(0)); });
        ASSERT_NE(lettersRun, runs.end());
        const QRawFont letters = lettersRun->rawFont();
        const QList<quint32> space = letters.glyphIndexesForString(QStringLiteral(" "));
        ASSERT_EQ(space.size(), 1);
        const qreal spaceWidth = letters.advancesForGlyphIndexes(space).front().x();
        EXPECT_GT(spaceWidth, letters.pixelSize() * 0.2);
        for (qsizetype at = 0; at < quotation.size(); ++at) {
            if (quotation.at(at) == u' ') {
                EXPECT_NEAR(line.cursorToX(int(at)) - line.cursorToX(int(at) + 1), spaceWidth, 0.5) << at;
            }
        }
    }

    // Latin words in the quotation stay in the bundled face.
    const auto mixed = rendered(nodes(R"({"tag": "p", "attributes": {"dir": "rtl"}, "children": [
        {"tag": "text", "text": "ציטוט: Quote here, זהו"}]})"));
    QTextDocument& content = laidOut(*mixed);
    const int latin = int(QString::fromUtf8("ציטוט: ").size());
    EXPECT_NE(charFormatAt(content, latin).font().families().front(), charFormatAt(content, 0).font().families().front());
    const auto latinOnly = rendered(nodes(R"({"tag": "p", "children": [{"tag": "text", "text": "Quote"}]})"));
    EXPECT_EQ(charFormatAt(content, latin).font().families().front(),
        charFormatAt(latinOnly->content(), 0).font().families().front());
}

} // namespace
