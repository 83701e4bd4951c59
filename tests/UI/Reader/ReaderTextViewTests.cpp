/*
 * Lays out short texts in a reader view and checks the rectangles of ranges, links and
 * attachments, then what copying and assistive technology receive. The fixture appends text at the
 * document's end and fits the view again, so geometry is read from a current layout. Ranges are a
 * location and a length in document characters, where a picture or table counts as one character.
 * The expected numbers follow from the lengths of the appended strings.
 */
#include "Reader/ReaderAttachmentCell.h"
#include "Reader/ReaderAttachmentHandler.h"
#include "Reader/ReaderTextFormat.h"
#include "UI/Reader/ReaderTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// A text view over `document`, laid out at `width`.
struct TextFixture {
    explicit TextFixture(qreal width = 300)
    {
        document.setDocumentMargin(0);
        // Qt asks a registered handler for the size of an object character, so the handler must be
        // in place before any attachment is laid out.
        ReaderAttachmentHandler::install(document);
        view.setDocument(&document);
        view.fitToWidth(width);
    }
    void append(const QString& text, qreal size = 14)
    {
        QTextCharFormat format;
        QFont font = view.font();
        // Sizes are in pixels, so the line heights do not depend on the screen's resolution.
        font.setPixelSize(int(size));
        format.setFont(font);
        QTextCursor(&document).movePosition(QTextCursor::End);
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text, format);
        view.fitToWidth(view.width());
    }
    // The text position under a point of the view.
    int positionAt(QPointF point) const { return document.documentLayout()->hitTest(point, Qt::FuzzyHit); }

    // Declared before the view, so the view is destroyed first and does not outlive the document
    // it points to.
    QTextDocument document;
    ReaderTextView view;
};

} // namespace

TEST(ReaderTextView, RectsFollowTheGlyphsOfEveryLine)
{
    TextFixture text(200);
    const QString words = QStringLiteral("the ferry leaves the quay at nine and comes back at noon every day of the week ");
    text.append(words);
    const std::vector<QRectF> rects = text.view.textRects({ { 0, words.size() } });
    // At a width of 200 the sentence must wrap, or the checks at line ends would prove little.
    ASSERT_GE(rects.size(), 3u);
    for (const QRectF& rect : rects) {
        // Every rectangle ends on a letter of the range, never on a line's trailing blank.
        const int after = text.positionAt(QPointF(rect.right() - 1, rect.center().y()));
        // The point lies one pixel inside the right edge, so the nearest text position is the one
        // after the last letter. The letter itself is therefore at the position before it.
        EXPECT_FALSE(words.at(after - 1).isSpace()) << after;
        EXPECT_GT(rect.width(), 0);
    }
    // Spaces alone make no rectangle.
    EXPECT_TRUE(text.view.textRects({ { 3, 1 } }).empty());
}

TEST(ReaderTextView, AFontChangeSplitsALineIntoAbuttingRects)
{
    TextFixture text(400);
    text.append(QStringLiteral("small "), 12);
    text.append(QStringLiteral("large"), 24);
    // "small " has 6 characters and "large" has 5, so the range of 11 covers both runs on one
    // line.
    const std::vector<QRectF> rects = text.view.textRects({ { 0, 11 } });
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_NEAR(rects[0].right(), rects[1].left(), 0.5);
    QFont small = text.view.font();
    small.setPixelSize(12);
    QFont large = small;
    large.setPixelSize(24);
    // A rectangle is as high as its own font's ascent and descent, not as high as the line, which
    // the larger font stretches.
    EXPECT_NEAR(rects[0].height(), QFontMetricsF(small).ascent() + QFontMetricsF(small).descent(), 0.01);
    EXPECT_NEAR(rects[1].height(), QFontMetricsF(large).ascent() + QFontMetricsF(large).descent(), 0.01);
    // Both stand on the line's one baseline.
    EXPECT_NEAR(rects[0].top() + QFontMetricsF(small).ascent(), rects[1].top() + QFontMetricsF(large).ascent(), 0.01);
}

TEST(ReaderTextView, RangesAreClampedAndAttachmentsLeftOut)
{
    TextFixture text(400);
    text.append(QStringLiteral("before "));
    auto cell = std::make_shared<ReaderAttachmentCell>();
    cell->displaySize = { 40, 20 };
    QTextCharFormat object;
    // The object type sends this character to the installed handler, and the property carries the
    // cell whose display size it takes up.
    object.setObjectType(ReaderAttachmentHandler::objectType);
    object.setProperty(ReaderTextProperty::attachmentCell, QVariant::fromValue(cell));
    QTextCursor cursor(&text.document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
    text.append(QStringLiteral(" after"));
    // "before " fills positions 0 to 6, so the picture is at 7 and " after" runs from 8 to 13, 14
    // characters in all.
    const QRectF picture = text.view.attachmentRect(7);
    EXPECT_EQ(picture.size(), QSizeF(40, 20));

    const std::vector<QRectF> across = text.view.textRects({ { 0, 14 } });
    ASSERT_EQ(across.size(), 2u);
    // The picture is shrunk by a pixel on each side so that a touching edge or rounding does not
    // count as overlap.
    for (const QRectF& rect : across)
        EXPECT_FALSE(rect.intersects(picture.adjusted(1, 1, -1, -1)));

    struct Case {
        TextRange range;
        size_t rects;
    };
    // An empty range, one that starts past the end and the not-found location all give nothing. A
    // range that starts inside but runs over is cut: 100 characters from 9 become the 5 of
    // "after".
    for (const Case& c : { Case { { 0, 0 }, 0 }, Case { { 100, 5 }, 0 }, Case { { TextRange::notFound, 3 }, 0 },
             Case { { 9, 100 }, 1 } })
        EXPECT_EQ(text.view.textRects({ c.range }).size(), c.rects) << c.range.location << "+" << c.range.length;
    EXPECT_EQ(text.view.textRects({ { 9, 100 } }), text.view.textRects({ { 9, 5 } }));
}

TEST(ReaderTextView, LinkRangeCoversTheWholeLinkAndOnlyItsGlyphs)
{
    TextFixture text(400);
    text.append(QStringLiteral("see "));
    QTextCursor cursor(&text.document);
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat link;
    ReaderTextFormat::setLink(link, QUrl(QStringLiteral("https://news.example/")), QGuiApplication::palette());
    cursor.insertText(QStringLiteral("the "), link);
    // Italics split the link into two formatted runs with the same address, which must still be
    // found as one link.
    link.setFontItalic(true);
    cursor.insertText(QStringLiteral("minutes"), link);
    // Positions 6 to 8 straddle that split. The whole link starts at 4, after "see ", and its
    // length is 4 for "the " plus 7 for "minutes", which makes 11.
    const QRectF linkText = text.view.textRects({ { 6, 3 } }).front();
    EXPECT_EQ(text.view.linkRange(linkText.center()), (TextRange { 4, 11 }));
    const QRectF plain = text.view.textRects({ { 0, 3 } }).front();
    EXPECT_EQ(text.view.linkRange(plain.center()), std::nullopt);
    // Blank space after the line's end is never a link.
    EXPECT_EQ(text.view.linkRange(QPointF(390, linkText.center().y())), std::nullopt);

    text.view.updateLinkInteraction(linkText.center(), true);
    EXPECT_EQ(text.view.styledLinkRange(), (TextRange { 4, 11 }));
    // The look is a single extra selection, which the view paints over the text without changing
    // the document's formats.
    EXPECT_EQ(text.view.extraSelections().size(), 1);
    text.view.updateLinkInteraction(std::nullopt, false);
    EXPECT_EQ(text.view.styledLinkRange(), std::nullopt);
    EXPECT_TRUE(text.view.extraSelections().isEmpty());
    // The look never entered the text.
    EXPECT_FALSE(QTextCursor(&text.document).charFormat().hasProperty(QTextFormat::BackgroundBrush));
}

TEST(ReaderTextView, ACopiedTableCarriesItsCellText)
{
    TextFixture text(400);
    QTextDocument table;
    table.setPlainText(QStringLiteral("Departures 9:15"));
    text.append(QStringLiteral("before "));
    QTextCharFormat object;
    object.setObjectType(ReaderAttachmentHandler::objectType);
    // The format stores only a pointer, so the table's document must stay alive while the view
    // copies from it.
    object.setProperty(ReaderTextProperty::tableText, QVariant::fromValue(&table));
    QTextCursor cursor(&text.document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
    text.append(QStringLiteral(" after"));

    // The table is one character at position 7, so 7 + 1 + 6 makes 14. Copying puts the cell text
    // in place of that one character.
    text.view.setSelectedRange({ 0, 14 });
    text.view.copy();
    // The clipboard owns this data and replaces it on the next copy, so it is checked before the
    // second one.
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(copied->text(), QStringLiteral("before Departures 9:15 after"));
    EXPECT_TRUE(copied->html().contains(QStringLiteral("Departures")));

    text.view.setSelectedRange({ 0, 6 });
    text.view.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// Assistive technology reads the article as a read-only document: its text and selection, and
// no editing it could not do.
TEST(ReaderTextView, ReadsAsAReadOnlyDocumentWithoutEditing)
{
    TextFixture text(300);
    text.append(QStringLiteral("The ferry leaves at nine."));
    QTextCursor paragraph(&text.document);
    paragraph.movePosition(QTextCursor::End);
    // The block break counts as one character and is read out as a newline: 25 + 1 + 22 makes 48,
    // and the second sentence starts at 26.
    paragraph.insertBlock();
    paragraph.insertText(QStringLiteral("It comes back at noon."));
    text.view.show();

    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(&text.view);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->role(), QAccessible::Document);
    EXPECT_TRUE(shown->state().readOnly);
    EXPECT_FALSE(shown->state().editable);
    EXPECT_EQ(shown->editableTextInterface(), nullptr);
    QAccessibleTextInterface* reading = shown->textInterface();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->characterCount(), 48);
    EXPECT_EQ(reading->text(0, 48), QStringLiteral("The ferry leaves at nine.\nIt comes back at noon."));
    // An end far past the text is cut to the last character.
    EXPECT_EQ(reading->text(26, 1000), QStringLiteral("It comes back at noon."));

    // The end offset is exclusive, so 4 to 9 selects the five letters of "ferry".
    reading->setSelection(0, 4, 9);
    EXPECT_EQ(text.view.textCursor().selectedText(), QStringLiteral("ferry"));
    int start = 0;
    int end = 0;
    reading->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(4, 9));
    EXPECT_EQ(text.document.toPlainText().left(9), QStringLiteral("The ferry")) << "nothing changed the text";
    const QRect letter = reading->characterRect(4);
    // Turning an offset into a rectangle and a point within it back into an offset must give the
    // same character.
    EXPECT_EQ(reading->offsetAtPoint(letter.center() + QPoint(1, 0)), 4);
}
