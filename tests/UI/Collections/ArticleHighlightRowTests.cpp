/*
 * Checks one row of the highlights list by building it with its cell, rendering it to an image and
 * sending it mouse and hover events. The fixture fixes the row's width at 380, takes the height
 * from the row itself and counts the two callbacks it hands to the cell, so a test can tell a
 * click that reveals the passage from one that opens the details. Layout tests compare the frames
 * of number, bar, quote and note, and the last two tests follow the selection and hover state from
 * the row into its cell and its colours.
 */
#include "UI/Collections/CollectionsFixture.h"

#include "Support/Theme.h"
#include "UI/Collections/ArticleHighlightCell.h"
#include "UI/Collections/ArticleHighlightRow.h"
#include "UI/Collections/HighlightDetailsButton.h"
#include "UI/Collections/HighlightPassageButton.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

namespace {

using namespace collections_testing;

// A row of the popover's width holding the cell of `highlight` at `number`, counting the
// reveals and details it asks for.
struct RowFixture {
    explicit RowFixture(const Highlight& highlight, int number = 1)
    {
        // The callbacks capture this, so a fixture has to stay where it was constructed; the tests
        // hold it as a local.
        row.setCell(new ArticleHighlightCell(highlight, number, [this] { ++reveals; }, [this] { ++details; }));
        // The cell has to be in place before this, because the row's height follows from the texts
        // wrapped at this width.
        row.resize(380, row.heightForWidth(380));
        row.show();
    }
    ArticleHighlightCell& cell() const { return *row.cell(); }
    HighlightPassageButton& passage() const { return *cell().passageButton(); }
    // Clicks whatever the cell has at `point`, as the pointer would.
    void clickAt(QPoint point) const
    {
        // childAt() takes a point of the cell, but the click needs one of the child, hence the
        // mapFrom(). Where only the cell itself lies there is no child, and the assertion ends
        // this helper, not the calling test.
        QWidget* target = cell().childAt(point);
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&cell(), point));
    }
    QColor colourAt(QPoint point)
    {
        QImage image(row.size(), QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels; clearing it makes a spot the row leaves
        // unpainted read as transparent instead of as chance data.
        image.fill(Qt::transparent);
        row.render(&image);
        return image.pixelColor(point);
    }

    ArticleHighlightRow row;
    int reveals = 0;
    int details = 0;
};

QString words(int count)
{
    QStringList list;
    for (int index = 0; index < count; ++index)
        list << QStringLiteral("passage");
    return list.join(QLatin1Char(' '));
}

TEST(ArticleHighlightRowTest, NumbersArePaddedOnScreenAndPlainInWhatIsSaid)
{
    struct Case {
        int number;
        QString shown;
        QString plain;
    };
    // One digit gains a zero, two digits stay, and three are not cut, so the padding is a minimum
    // width of two.
    for (const Case& c : { Case { 1, QStringLiteral("01"), QStringLiteral("1") },
             Case { 10, QStringLiteral("10"), QStringLiteral("10") },
             Case { 100, QStringLiteral("100"), QStringLiteral("100") } }) {
        const RowFixture fixture(highlight(7), c.number);
        EXPECT_EQ(fixture.passage().number().text(), c.shown);
        EXPECT_EQ(fixture.passage().toolTip(), QStringLiteral("Show highlight %1 in the article").arg(c.plain));
        EXPECT_EQ(fixture.passage().accessibleName(), QStringLiteral("Go to highlight %1: Quote 7").arg(c.plain));
        EXPECT_EQ(fixture.passage().accessibleDescription(), QStringLiteral("Scroll to this passage in the article"));
        EXPECT_EQ(fixture.cell().details()->toolTip(),
            QStringLiteral("View highlight %1, edit its note, or delete it").arg(c.plain));
        EXPECT_EQ(fixture.cell().details()->accessibleName(), QStringLiteral("Details for highlight %1").arg(c.plain));
    }
}

TEST(ArticleHighlightRowTest, ShowsTheDisplayQuoteWhenThereIsOne)
{
    struct Case {
        std::optional<QString> display;
        QString shown;
    };
    // No display quote and an empty one both fall back to the plain quote; only a non-empty one
    // replaces it.
    for (const Case& c : { Case { std::nullopt, QStringLiteral("Quote 7") }, Case { QString(), QStringLiteral("Quote 7") },
             Case { QStringLiteral("Shown form"), QStringLiteral("Shown form") } }) {
        Highlight value = highlight(7);
        value.quoteDisplay = c.display;
        const RowFixture fixture(value);
        EXPECT_EQ(fixture.passage().quote().text(), c.shown);
        EXPECT_EQ(fixture.passage().accessibleName(), QStringLiteral("Go to highlight 1: ") + c.shown);
    }
}

TEST(ArticleHighlightRowTest, LaysOutQuoteAndNoteWithTheirLimits)
{
    const RowFixture plain(highlight(7));
    EXPECT_TRUE(plain.passage().note().text().isEmpty());
    // The frames have fractional edges, so the bottom is rounded up before the margin is added: a
    // quote ending at 70.4 would give a row of 71 + 16 = 87.
    EXPECT_EQ(plain.row.height(), int(std::ceil(plain.passage().quote().frame().bottom())) + 16)
        << "without a note the row ends 16 below the quote";
    EXPECT_EQ(plain.passage().barFrame().height(), plain.passage().quote().frame().height());
    EXPECT_EQ(plain.passage().quote().frame().left() - plain.passage().barFrame().right(), 12);
    EXPECT_EQ(plain.passage().number().frame().left(), 20);

    Highlight noted = highlight(8, 10, words(200));
    // Both texts are far longer than their limits of six and four lines at this width, so both
    // must be cut and elided.
    noted.quote = words(300);
    const RowFixture longer(noted);
    EXPECT_EQ(longer.passage().quote().lineCount(), 6);
    EXPECT_TRUE(longer.passage().quote().isElided());
    EXPECT_EQ(longer.passage().note().lineCount(), 4);
    EXPECT_TRUE(longer.passage().note().isElided());
    EXPECT_EQ(longer.passage().note().frame().top() - longer.passage().quote().frame().bottom(), 10);
    EXPECT_EQ(longer.row.height(), int(std::ceil(longer.passage().note().frame().bottom())) + 16);
}

TEST(ArticleHighlightRowTest, TheTextsRevealAndTheDetailsAreaOnlyOpensDetails)
{
    RowFixture fixture(highlight(7, 10, QStringLiteral("A note")));
    fixture.clickAt(fixture.passage().quote().frame().center().toPoint());
    fixture.clickAt(fixture.passage().note().frame().center().toPoint());
    EXPECT_EQ(fixture.reveals, 2);
    EXPECT_EQ(fixture.details, 0);

    const QRect details = fixture.cell().details()->geometry();
    EXPECT_EQ(details.size(), QSize(32, 32));
    // QRect::right() is the last pixel inside, one less than the edge: a button 32 wide from 328
    // ends at pixel 359, and its edge is 360.
    EXPECT_EQ(details.right() + 1, 380 - 20) << "at the end of the content";
    // A point just inside the corner and the centre both have to count, so that the whole square
    // responds and not only its middle.
    fixture.clickAt(details.topLeft() + QPoint(1, 1));
    fixture.clickAt(details.center());
    EXPECT_EQ(fixture.details, 2);
    EXPECT_EQ(fixture.reveals, 2);
}

TEST(ArticleHighlightRowTest, SaysTwoThingsPerRow)
{
    const RowFixture fixture(highlight(7, 10, QStringLiteral("A note")));
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(&fixture.cell());
    ASSERT_TRUE(cell);
    // The passage button and the details button are the only children a screen reader meets;
    // number, quote and note do not appear as further ones.
    ASSERT_EQ(cell->childCount(), 2);
    for (int index = 0; index < 2; ++index)
        EXPECT_EQ(cell->child(index)->role(), QAccessible::Button);
    EXPECT_EQ(fixture.passage().focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(fixture.passage().nextInFocusChain(), fixture.cell().details());
}

TEST(ArticleHighlightRowTest, HandsItsSelectionToTheCellAndReportsHovering)
{
    ArticleHighlightRow row;
    // Selected while the row has no cell yet, so the row must remember the state and pass it on in
    // setCell().
    row.setSelected(true);
    row.setCell(new ArticleHighlightCell(highlight(7), 1, {}, {}));
    EXPECT_TRUE(row.cell()->passageButton()->isHighlightSelected()) << "a cell added later takes the selection";
    EXPECT_TRUE(row.cell()->details()->isHighlightSelected());
    row.setSelected(false);
    EXPECT_FALSE(row.cell()->passageButton()->isHighlightSelected());
    EXPECT_FALSE(row.cell()->details()->isHighlightSelected());

    std::vector<bool> hovers;
    row.onHover = [&hovers](bool entered) { hovers.push_back(entered); };
    // The events are sent straight to the row, so the result does not depend on where the real
    // pointer is, and sendEvent() returns only after they are handled.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(row.isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    EXPECT_FALSE(row.isHovered());
    EXPECT_EQ(hovers, (std::vector<bool> { true, false }));
}

TEST(ArticleHighlightRowTest, PaintsSelectionOverHoverAndThePressInTheHighlightColour)
{
    RowFixture fixture(highlight(7));
    // This point shows only background: it is left of the number, which starts at 20, and within
    // the 16 pixels left free below the texts.
    const QPoint blank(5, fixture.row.height() - 3);
    const QPalette& colors = fixture.row.palette();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&fixture.row, &enter);
    EXPECT_EQ(fixture.colourAt(blank), Theme::gray(2).resolve(colors));
    fixture.row.setSelected(true);
    EXPECT_EQ(fixture.colourAt(blank), Theme::highlightSelectionBackground().resolve(colors))
        << "a selected row under the pointer shows only the selection";
    // The state builds up step by step: hovered gives gray 2, selected as well gives the selection
    // colour, and pressed on top gives the highlight colour. Dropping the selection while still
    // pressed leaves gray 3.
    fixture.passage().setDown(true);
    EXPECT_EQ(fixture.colourAt(blank), Theme::readerHighlight().resolve(colors));
    fixture.row.setSelected(false);
    EXPECT_EQ(fixture.colourAt(blank), Theme::gray(3).resolve(colors));
}

} // namespace
