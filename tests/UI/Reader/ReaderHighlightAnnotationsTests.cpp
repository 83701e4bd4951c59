/*
 * Drives the margin controls for highlights, numbered tabs and note boxes, against a fake text
 * view whose line boxes, origin, selection and visible area the tests set by hand. A typical test
 * places boxes, hands the items to update(), then checks the controls' geometry or visibility, the
 * hover state, or what the fake recorded as calls and dimmed ranges. Fields changed after update()
 * take effect through a further call such as updateLayout(), positionControls() or
 * updatePointer(). The left edge of the text column, called the anchor here, is the view's originX
 * plus 35, and tabs and notes are measured leftwards from it.
 */
#include "UI/Reader/HighlightMarginGeometry.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "UI/Reader/ReaderHighlightButton.h"
#include "UI/Reader/ReaderHighlightTab.h"
#include "FakeAnnotationTextView.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include "support/Await.h"

using testing_support::FakeAnnotationTextView;

namespace {

// A text view in a shown window and its annotations; highlight `id` covers the range starting
// at `id * 100`, whose line boxes the test places.
struct AnnotatedText {
    AnnotatedText()
    {
        view.show();
    }

    // The key has to equal the start of the range that item() builds, or the highlight has no
    // boxes: id 3 is placed under 300 and its item covers 300 to 310. An id that is never placed
    // stands for a highlight without a layout.
    void place(qint64 id, std::vector<QRectF> boxes) { view.lines[id * 100] = std::move(boxes); }
    ReaderHighlightAnnotation item(qint64 id, int number, const QString& note = QString()) const
    {
        // The displayed number is passed apart from the id, so a test can tell the two from each
        // other, as with id 4 shown as number 7.
        return {testing_support::marginHighlight(id, note, QStringLiteral("reader")), number, {TextRange{id * 100, 10}}};
    }
    // The frame helpers dereference the control unchecked, so they need a highlight that has one.
    // The shown helpers below accept a missing control and report it as not shown.
    QRect tabFrame(qint64 id) const { return annotations.tab(id)->geometry(); }
    QRect noteFrame(qint64 id) const { return annotations.note(id)->geometry(); }
    // isHidden() asks whether the control itself was hidden, whatever the state of its parents, so
    // the answer does not hang on the window being on screen.
    bool tabShown(qint64 id) const { return annotations.tab(id) && !annotations.tab(id)->isHidden(); }
    bool noteShown(qint64 id) const { return annotations.note(id) && !annotations.note(id)->isHidden(); }

    // Declared before the annotations, which take a pointer to it: the view is built first and
    // destroyed last.
    FakeAnnotationTextView view;
    ReaderHighlightAnnotations annotations { &view };
};

// The expected widths follow anchor - 76, which is a 60 point gap to the text and 16 points at the
// outer edge. They are capped at 160, and below 80 the note is dropped. Origin 150 gives 185 - 76
// = 109; origin 115 gives 150 - 76 = 74, too narrow; origin 400 would give 359 and is capped.
TEST(ReaderHighlightAnnotations, NotesTakeTheMarginThatIsThereAndLeaveWhenItIsTooNarrow)
{
    struct Case {
        qreal origin;
        bool notes;
        int width;
    };
    // The anchor is the origin + 35.
    const Case cases[] = {{115, false, 0}, {121, true, 80}, {201, true, 160}, {400, true, 160}, {150, true, 109}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        AnnotatedText text;
        text.view.originX = c.origin;
        text.place(1, {QRectF(c.origin + 35, 300, 200, 20)});
        // The highlight is passed as selected, because otherwise neither its tab nor its note
        // would show without a hover or showAllAnnotations.
        text.annotations.update({text.item(1, 1, QStringLiteral("why this matters"))}, 1);
        EXPECT_TRUE(text.tabShown(1));
        EXPECT_EQ(text.noteShown(1), c.notes);
        if (c.notes) {
            const qreal anchor = c.origin + 35;
            EXPECT_EQ(text.noteFrame(1).width(), c.width);
            // At origin 121 the anchor is 156 and x is 156 - 80 - 60 = 16. Once the width is
            // capped the note keeps its distance to the text instead: at origin 400, x is 435 -
            // 160 - 60 = 215.
            EXPECT_EQ(text.noteFrame(1).x(), qRound(anchor - c.width - 60));
            EXPECT_EQ(text.noteFrame(1).y(), 300);
        }
    }
}

TEST(ReaderHighlightAnnotations, TabsFollowTheirLinesAndNotesStackInPositionOrder)
{
    AnnotatedText text;
    // Items in the order 1, 2, 3; on the page 3 comes first, then 1, then 2, close together.
    text.place(1, {QRectF(260, 110, 300, 20), QRectF(235, 130, 200, 20)});
    text.place(2, {QRectF(300, 120, 100, 20)});
    text.place(3, {QRectF(240, 100, 100, 20)});
    text.annotations.showAllAnnotations = true;
    const QString longNote = QStringLiteral("a note long enough to wrap over a few lines of the margin column");
    text.annotations.update({text.item(1, 1, longNote), text.item(2, 2, longNote), text.item(3, 3, longNote)}, std::nullopt);

    for (qint64 id : {1, 2, 3}) {
        // QRect::right() is the last pixel inside the rectangle, so the checks add 1 to get the
        // edge that may touch the anchor.
        const QRect tab = text.tabFrame(id);
        const QRectF first = text.view.lines[id * 100].front();
        // In the margin, left of the column, whatever the line's first highlighted word.
        EXPECT_LE(tab.right() + 1, qRound(text.view.originX + 35)) << id;
        EXPECT_EQ(tab.y(), qRound(first.top())) << id;
        EXPECT_EQ(tab.height(), qRound(first.height())) << id;
    }
    // The first on the page stands against the column; the overlapping lines' tabs further out.
    EXPECT_EQ(text.tabFrame(3).right() + 1, qRound(text.view.originX + 35));
    // The lines span 100 to 120 for highlight 3, 110 to 130 for 1 and 120 to 140 for 2. Neighbours
    // overlap by 10 points, so their tabs must part sideways, while 3 and 2 merely touch and are
    // not compared.
    EXPECT_FALSE(text.tabFrame(3).intersects(text.tabFrame(1)));
    EXPECT_FALSE(text.tabFrame(1).intersects(text.tabFrame(2)));
    EXPECT_EQ(text.noteFrame(3).y(), 100);
    // Highlight 1 would like its note at 110, but the note of 3 starts at 100, so it is pushed
    // below that one with a gap of 16. The 1 taken off allows for rounding to whole pixels.
    EXPECT_GE(text.noteFrame(1).y(), text.noteFrame(3).y() + text.noteFrame(3).height() + 16 - 1);
    EXPECT_GE(text.noteFrame(2).y(), text.noteFrame(1).y() + text.noteFrame(1).height() + 16 - 1);
    EXPECT_FALSE(text.noteFrame(3).intersects(text.noteFrame(1)));
    EXPECT_FALSE(text.noteFrame(1).intersects(text.noteFrame(2)));
}

// Both lines have their top at 200, so height cannot order them. Highlight 2 comes first in the
// list and further left, and it keeps the upper note although its id is the larger.
TEST(ReaderHighlightAnnotations, HighlightsOnOneLineKeepTheirOrderAndNotesMoveWithTheWidth)
{
    AnnotatedText text;
    text.view.originX = 250; // notes at their widest before and after the change
    text.place(1, {QRectF(400, 200, 100, 20)});
    text.place(2, {QRectF(290, 200, 100, 20)});
    text.annotations.showAllAnnotations = true;
    text.annotations.update({text.item(2, 1, QStringLiteral("first")), text.item(1, 2, QStringLiteral("second"))}, std::nullopt);
    EXPECT_EQ(text.noteFrame(2).y(), 200);
    EXPECT_GT(text.noteFrame(1).y(), text.noteFrame(2).bottom());
    EXPECT_FALSE(text.tabFrame(1).intersects(text.tabFrame(2)));

    const int before = text.noteFrame(1).x();
    // The anchor goes from 285 to 325. Both leave more than 160 points for a note, so the width
    // stays the same and x moves by exactly the 40 points of the shift.
    text.view.originX += 40;
    text.annotations.updateLayout();
    EXPECT_EQ(text.noteFrame(1).x(), before + 40);
    // The anchor is now 135, which leaves 59 points: the note goes, while the tab needs no such
    // room and stays.
    text.view.originX = 100;
    text.annotations.updateLayout();
    EXPECT_FALSE(text.noteShown(1));
    EXPECT_TRUE(text.tabShown(1));
}

TEST(ReaderHighlightAnnotations, ALongNoteShowsEightLines)
{
    AnnotatedText text;
    text.place(1, {QRectF(300, 100, 100, 20)});
    QString note;
    for (int i = 0; i < 200; ++i)
        note += QStringLiteral("word ");
    text.annotations.update({text.item(1, 1, note)}, 1);
    const ReaderHighlightButton* shown = text.annotations.note(1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->textBlock().lineCount(), ReaderHighlightButton::noteMaxLines);
    // The last line kept must end in an ellipsis, so that the reader can see the note goes on.
    EXPECT_TRUE(shown->textBlock().lines().back().endsWith(QChar(0x2026)));
}

TEST(ReaderHighlightAnnotations, OnlyHoveredAndSelectedHighlightsShowUnlessAllAreAsked)
{
    AnnotatedText text;
    text.place(1, {QRectF(300, 100, 100, 20)});
    text.place(2, {QRectF(300, 200, 100, 20)});
    text.place(3, {QRectF(300, 300, 100, 20)});
    text.annotations.update({text.item(1, 1), text.item(2, 2), text.item(3, 3)}, 2);
    EXPECT_EQ(text.annotations.selectedID, 2);
    EXPECT_FALSE(text.tabShown(1));
    EXPECT_TRUE(text.tabShown(2));
    text.annotations.hoverHighlight(3);
    EXPECT_TRUE(text.tabShown(3));
    text.annotations.dismissHover();
    EXPECT_FALSE(text.tabShown(3));
    text.annotations.showAllAnnotations = true;
    // The flag was set after update(), so the controls have to be positioned again before the
    // other tabs appear.
    text.annotations.positionControls();
    for (qint64 id : {1, 2, 3})
        EXPECT_TRUE(text.tabShown(id)) << id;
    // The selected highlight's tab stays on its line.
    EXPECT_EQ(text.tabFrame(2).y(), 200);

    // A line scrolled out of sight keeps its tab hidden.
    text.view.visible = QRectF(0, 150, 800, 400);
    // The visible area now runs from 150 to 550. The line of highlight 1 at 100 to 120 falls
    // outside it and the line of 3 at 300 lies within, so showAllAnnotations does not override the
    // view's clipping.
    text.annotations.positionControls();
    EXPECT_FALSE(text.tabShown(1));
    EXPECT_TRUE(text.tabShown(3));
}

TEST(ReaderHighlightAnnotations, UpdatesKeepTheSelectionOnlyWhileItsHighlightIsThere)
{
    AnnotatedText text;
    text.place(1, {QRectF(300, 100, 100, 20)});
    text.place(2, {QRectF(300, 200, 100, 20)});
    text.annotations.update({text.item(1, 1), text.item(2, 2)}, 1);
    // An update without a selection means no change, not deselection: highlight 1 is still in the
    // list and stays selected. The last update below leaves out the selected highlight 2, and that
    // clears the selection.
    text.annotations.update({text.item(1, 1), text.item(2, 2)}, std::nullopt);
    EXPECT_EQ(text.annotations.selectedID, 1);
    text.annotations.update({text.item(1, 1), text.item(2, 2)}, 2);
    EXPECT_EQ(text.annotations.selectedID, 2);
    text.annotations.update({text.item(1, 1)}, std::nullopt);
    EXPECT_EQ(text.annotations.selectedID, std::nullopt);
}

TEST(ReaderHighlightAnnotations, ATabSelectsThenRevealsAndDimsAllButTheHovered)
{
    AnnotatedText text;
    for (qint64 id : {1, 2, 3})
        text.place(id, {QRectF(300, 100.0 * id, 100, 20)});
    text.annotations.showAllAnnotations = true;
    text.annotations.update({text.item(1, 1), text.item(2, 2, QStringLiteral("why")), text.item(3, 3)}, std::nullopt);
    std::vector<std::pair<std::optional<qint64>, std::optional<qint64>>> emphasis;
    text.annotations.onEmphasisChanged = [&emphasis](auto selected, auto hovered) { emphasis.emplace_back(selected, hovered); };

    // The hover is set before the click so that the selection of 2 meets a hover on 3. Highlight 1
    // is then the one left to dim, and its range starts at 100.
    text.annotations.hoverHighlight(3);
    QTest::mouseClick(text.annotations.tab(2)->numberButton(), Qt::LeftButton);
    // The whole list is compared, so the order counts, selecting before revealing, and an
    // additional call would fail the test too.
    EXPECT_EQ(text.view.calls, (std::vector<std::string>{"select 2", "reveal 2"}));
    EXPECT_EQ(text.annotations.selectedID, 2);
    EXPECT_EQ(text.view.dimmed, (std::vector<TextRange>{{100, 10}}));
    ASSERT_FALSE(emphasis.empty());
    EXPECT_EQ(emphasis.back(), std::pair(std::optional<qint64>(2), std::optional<qint64>(3)));

    QTest::mouseClick(text.annotations.tab(2)->noteButton(), Qt::LeftButton);
    EXPECT_EQ(text.view.calls.back(), "note 2");
    QTest::mouseClick(text.annotations.note(2), Qt::LeftButton);
    EXPECT_EQ(text.view.calls.back(), "note 2");

    // With the hover gone, highlight 3 loses its exemption and is dimmed along with 1. The
    // selected highlight 2 stays undimmed.
    text.annotations.dismissHover();
    EXPECT_EQ(text.view.dimmed, (std::vector<TextRange>{{100, 10}, {300, 10}}));
}

TEST(ReaderHighlightAnnotations, NumbersShowTwoDigitsAndNotesReadThePlainNumber)
{
    AnnotatedText text;
    text.place(4, {QRectF(300, 100, 100, 20)});
    text.annotations.update({text.item(4, 7, QStringLiteral("keep this"))}, 4);
    const ReaderHighlightTab* tab = text.annotations.tab(4);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->numberButton()->text(), QStringLiteral("07"));
    EXPECT_EQ(tab->numberButton()->accessibleName(), QStringLiteral("Open highlight 07 in menu"));
    EXPECT_EQ(tab->noteButton()->accessibleName(), QStringLiteral("Read note for highlight 07"));
    EXPECT_EQ(tab->numberButton()->toolTip(), QStringLiteral("Open highlight in menu"));
    EXPECT_EQ(text.annotations.note(4)->accessibleName(), QStringLiteral("Read note for highlight 7: keep this"));
    // A tab with a note is wider than one without by just the width of the note button, so the
    // number part measures the same in both.
    EXPECT_EQ(tab->tabWidth() - ReaderHighlightTab::noteButtonWidth,
        ReaderHighlightTab(7, false, {}).tabWidth());
}

TEST(ReaderHighlightAnnotations, ThePointerKeepsTheHoverAcrossTheBandAndReleasesItLater)
{
    AnnotatedText text;
    text.place(1, {QRectF(300, 400, 200, 20), QRectF(235, 420, 100, 20)});
    text.annotations.update({text.item(1, 1, QStringLiteral("a note"))}, std::nullopt);
    const HighlightMarginGeometry margin(text.view.originX + 35);

    text.annotations.updatePointer(QPointF(320, 410));
    EXPECT_EQ(text.annotations.hoveredID(), 1);
    ASSERT_TRUE(text.noteShown(1));
    // Between the note's right edge and the highlight: inside the band, then outside it.
    const QRect note = text.noteFrame(1);
    // This point is in the gap between note and text, over neither of them. Holding the hover here
    // lets the pointer travel from the highlight to its note without the note vanishing on the
    // way.
    text.annotations.updatePointer(QPointF(note.right() + 10, note.top() + 5));
    EXPECT_EQ(text.annotations.hoveredID(), 1);
    EXPECT_FALSE(text.annotations.isReleasePending());
    text.annotations.updatePointer(QPointF(note.center()));
    EXPECT_EQ(text.annotations.hoveredID(), 1);

    // Same x, but far below the line: leaving the band only schedules the release, and the
    // highlight stays hovered meanwhile. Going back to the highlight at 723 cancels the schedule.
    text.annotations.updatePointer(QPointF(note.right() + 10, 900));
    EXPECT_TRUE(text.annotations.isReleasePending());
    EXPECT_EQ(text.annotations.hoveredID(), 1);
    text.annotations.updatePointer(QPointF(320, 410));
    EXPECT_FALSE(text.annotations.isReleasePending());

    text.annotations.updatePointer(std::nullopt);
    EXPECT_TRUE(text.annotations.isReleasePending());
    // The release happens on a later turn of the event loop, so the test waits for it. Nothing is
    // selected and showAllAnnotations is off, so the tab and note then hide.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !text.annotations.hoveredID().has_value(); }, 2000));
    EXPECT_FALSE(text.noteShown(1));
    EXPECT_FALSE(text.tabShown(1));
    EXPECT_TRUE(margin.showsNotes());
}

TEST(ReaderHighlightAnnotations, TheBandDoesNotHoverWhenTheMarginHasNoNotes)
{
    AnnotatedText text;
    text.view.originX = 110; // the anchor at 145: too narrow for notes
    text.place(1, {QRectF(145, 400, 200, 20)});
    text.annotations.update({text.item(1, 1, QStringLiteral("a note"))}, std::nullopt);
    // The pointer is level with the line but left of the text. An anchor of 145 leaves 69 points,
    // below the 80 a note needs, so this spot does not count as part of the highlight.
    text.annotations.updatePointer(QPointF(60, 410));
    EXPECT_EQ(text.annotations.hoveredID(), std::nullopt);
    EXPECT_FALSE(text.annotations.isReleasePending());
}

TEST(ReaderHighlightAnnotations, SelectingTextHidesEveryControlAndEndsTheHoverAtOnce)
{
    struct Case {
        const char* name;
        std::function<void(AnnotatedText&)> startSelecting;
    };
    const Case cases[] = {
        {"mouse selection", [](AnnotatedText& text) { text.annotations.selecting = true; }},
        {"selected text", [](AnnotatedText& text) { text.view.hasSelection = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotatedText text;
        text.place(1, {QRectF(300, 100, 100, 20)});
        text.annotations.showAllAnnotations = true;
        text.annotations.update({text.item(1, 1, QStringLiteral("n"))}, std::nullopt);
        text.annotations.updatePointer(QPointF(320, 110));
        ASSERT_EQ(text.annotations.hoveredID(), 1);
        // Either way of selecting just sets state. The pointer is then reported at the same spot,
        // still over the highlight, and that call must end the hover without a pending release and
        // hide the controls despite showAllAnnotations.
        c.startSelecting(text);
        text.annotations.updatePointer(QPointF(320, 110));
        EXPECT_EQ(text.annotations.hoveredID(), std::nullopt);
        EXPECT_FALSE(text.annotations.isReleasePending());
        EXPECT_FALSE(text.tabShown(1));
        EXPECT_FALSE(text.noteShown(1));
    }
}

// Highlight 2 is never placed, and being selected with showAllAnnotations on still gives it no
// controls. The lookup at the origin makes sure that missing boxes do not act as an area at 0, 0.
TEST(ReaderHighlightAnnotations, AHighlightWithoutBoxesGetsNoControlsAndNoHitArea)
{
    AnnotatedText text;
    text.place(1, {QRectF(300, 100, 100, 20)});
    text.annotations.showAllAnnotations = true;
    text.annotations.update({text.item(1, 1, QStringLiteral("n")), text.item(2, 2, QStringLiteral("m"))}, 2);
    EXPECT_EQ(text.annotations.tab(2), nullptr);
    EXPECT_EQ(text.annotations.note(2), nullptr);
    EXPECT_EQ(text.annotations.highlightID(QPointF(0, 0)), std::nullopt);
    EXPECT_EQ(text.annotations.highlightID(QPointF(310, 110)), 1);
    // Selected but without boxes: nothing is dimmed.
    EXPECT_TRUE(text.view.dimmed.empty());
}

} // namespace

namespace {

TEST(ReaderHighlightAnnotations, KeyboardFocusOnAControlHoversItsHighlight)
{
    AnnotatedText text;
    text.place(1, {QRectF(300, 100, 100, 20)});
    text.place(2, {QRectF(300, 200, 100, 20)});
    text.annotations.showAllAnnotations = true;
    text.annotations.update({text.item(1, 1), text.item(2, 2)}, std::nullopt);
    text.view.activateWindow();
    // Qt delivers focus to a widget only in the active window, so the setFocus() below would have
    // no effect before this wait succeeds.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&text.view));
    EXPECT_EQ(text.annotations.hoveredID(), std::nullopt) << "the window's first focus is no hover";

    text.annotations.tab(2)->numberButton()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(text.annotations.hoveredID(), 2);
    // Losing the focus starts the same delayed release as the pointer leaving, rather than ending
    // the hover at once.
    text.annotations.tab(2)->numberButton()->clearFocus();
    EXPECT_TRUE(text.annotations.isReleasePending());
}

} // namespace
