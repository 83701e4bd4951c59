#include "ReaderViewFixture.h"
#include "support/Await.h"

#include "Platform/Appearance.h"
#include "Reader/NativeReaderRenderer.h"
#include "Support/Theme.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "UI/Reader/ReaderTableView.h"
#include "UI/Reader/ReaderTextView.h"
#include "UI/Reader/SelectionMenu.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <cmath>
#include <map>
#include <gtest/gtest.h>

using namespace reader_view_fixture;
using testing_support::waitUntil;

namespace {

double luminance(QColor colour)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) + 0.0722 * channel(colour.blue());
}

double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The commonest colour of `area`: what the text there stands on.
QColor background(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
    })->first);
}

// The colour of `area` that stands out most from `ground`: the glyphs' own, where a stroke
// covers whole pixels.
QColor ink(const QImage& image, const QRect& area, QColor ground)
{
    QColor strongest = ground;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel(image.pixel(x, y));
            if (contrast(pixel, ground) > contrast(strongest, ground))
                strongest = pixel;
        }
    }
    return strongest;
}

QImage picture(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first line of `range` as the viewport shows it.
QRect lineArea(ReaderTextView& text, TextRange range)
{
    const std::vector<QRectF> rects = text.textRects({ range });
    return rects.empty() ? QRect() : text.toViewport(rects.front()).toAlignedRect().intersected(text.viewport()->rect());
}

TextRange found(const QTextDocument& text, const QString& words)
{
    const QTextCursor cursor = text.find(words);
    return { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
}

// The contrast of the text of `range` of `text` with what it stands on, as `shown` (the view
// `text` stands in, or itself) paints it now.
double textContrast(ReaderTextView& text, TextRange range, QWidget& shown)
{
    const QImage image = picture(shown);
    const QRect inText = lineArea(text, range);
    if (inText.isEmpty())
        return 0;
    const QRect area(text.viewport()->mapTo(&shown, inText.topLeft()), inText.size());
    const QColor ground = background(image, area);
    return contrast(ink(image, area, ground), ground);
}

double textContrast(ReaderTextView& text, TextRange range)
{
    return textContrast(text, range, *text.viewport());
}

// Switches the application's appearance as the settings do; the widgets learn of it through
// their events.
void switchTo(Appearance& appearance, bool dark)
{
    appearance.setMode(dark ? Appearance::Mode::dark : Appearance::Mode::light);
    QCoreApplication::sendPostedEvents();
}

struct RestoredPalette {
    ~RestoredPalette() { QGuiApplication::setPalette(original); }
    QPalette original = QGuiApplication::palette();
};

// An article with a table and a highlight with a note, long enough to scroll.
struct HighlightedArticle {
    HighlightedArticle()
    {
        DocumentBuilder builder;
        builder.paragraph(longText(700))
            .table({ { QStringLiteral("Route"), QStringLiteral("Crossings") }, { QStringLiteral("North"), QStringLiteral("12") } })
            .paragraph(longText(3000))
            .paragraph(longText(3000));
        document = builder.document;
        highlights.resize(2);
        highlights[0].id = 1;
        highlights[0].note = QStringLiteral("Ask the council about the timetable.");
        highlights[1].id = 2;
    }
    void open(NativeReaderView& view) const
    {
        view.show(post(), article(document), std::nullopt, true);
        view.mark(marks, std::nullopt, highlights);
    }
    NativeReaderDocument document;
    std::vector<Highlight> highlights;
    const std::vector<ArticleExtractor::LocatedHighlight> marks { { 1, { 10, 40 } }, { 2, { 200, 40 } } };
};

} // namespace

// Switched live, the article reads as one opened in the new appearance: its title, body,
// highlighted passage and table keep their contrast, the background is the new one, and the
// place read, the marks, the selection and the spoken word stay.
TEST(ReaderAppearance, ALiveSwitchRecoloursTheTextInPlace)
{
    const RestoredPalette restore;
    Appearance appearance(nullptr);
    for (const bool toDark : { true, false }) {
        switchTo(appearance, !toDark);
        const HighlightedArticle content;
        ShownReader reader({ 900, 700 });
        content.open(*reader.view);
        ReaderTextView& text = *reader.view->textView();
        const TextRange title = found(*text.document(), QStringLiteral("The harbour"));
        const TextRange marked = rendered(*reader.view, { 10, 40 });
        const TextRange body = rendered(*reader.view, { 300, 40 });
        ASSERT_EQ(reader.view->tables().size(), 1u);
        ReaderTextView& table = *reader.view->tables().front().second->textView();
        const TextRange cell = found(*table.document(), QStringLiteral("Crossings"));
        ASSERT_GT(textContrast(text, title), 4.5);

        switchTo(appearance, toDark);
        for (const auto& [name, range] : { std::pair("title", title), std::pair("highlight", marked), std::pair("body", body) })
            EXPECT_GE(textContrast(text, range), 4.5) << name << " dark " << toDark;
        EXPECT_GE(textContrast(table, cell, *text.viewport()), 4.5) << "table, dark " << toDark;
        const QColor switchedGround = picture(*text.viewport()).pixelColor(4, 4);

        ShownReader fresh({ 900, 700 });
        content.open(*fresh.view);
        EXPECT_EQ(switchedGround, picture(*fresh.view->textView()->viewport()).pixelColor(4, 4)) << "dark " << toDark;
        EXPECT_EQ(switchedGround, Theme::appBackground().resolve(toDark));

        // Far down, with a passage selected by the mouse and a word read aloud.
        text.scrollToTextY(1500);
        const int scroll = text.verticalScrollBar()->value();
        ASSERT_GT(scroll, 1000);
        const TextRange passage = rendered(*reader.view, { 4000, 60 });
        const QRect passageArea = lineArea(text, passage);
        ASSERT_FALSE(passageArea.isEmpty());
        QTest::mousePress(text.viewport(), Qt::LeftButton, Qt::NoModifier, passageArea.topLeft() + QPoint(1, 4));
        QTest::mouseMove(text.viewport(), passageArea.topRight() + QPoint(-1, 4));
        QTest::mouseRelease(text.viewport(), Qt::LeftButton, Qt::NoModifier, passageArea.topRight() + QPoint(-1, 4));
        const TextRange selection = text.selectedRange();
        ASSERT_GT(selection.length, 10);
        const TextRange spoken = rendered(*reader.view, { 4100, 7 });
        reader.view->showSpokenRange(spoken, false);
        const std::vector<TextRange> markedRanges = reader.view->markedRanges();

        switchTo(appearance, !toDark);
        EXPECT_EQ(text.verticalScrollBar()->value(), scroll);
        EXPECT_EQ(text.selectedRange(), selection);
        EXPECT_EQ(text.spokenRange(), spoken);
        EXPECT_EQ(reader.view->markedRanges(), markedRanges);
        EXPECT_EQ(text.highlightRanges, markedRanges);
        EXPECT_GE(textContrast(text, rendered(*reader.view, { 4300, 40 })), 4.5) << "back, dark " << !toDark;
        text.scrollToTextY(0);
        EXPECT_GE(textContrast(text, marked), 4.5) << "highlight back, dark " << !toDark;
        const QRect markArea = lineArea(text, marked);
        EXPECT_EQ(background(picture(*text.viewport()), markArea), Theme::readerHighlight().resolve(!toDark));
    }
}

// In the dark, selecting one highlight dims the others, which stay apart from the background.
TEST(ReaderAppearance, DimmedHighlightsStayVisibleInTheDark)
{
    const RestoredPalette restore;
    Appearance appearance(nullptr);
    switchTo(appearance, true);
    const HighlightedArticle content;
    ShownReader reader({ 900, 700 });
    content.open(*reader.view);
    ReaderTextView& text = *reader.view->textView();
    QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::NoModifier,
        lineArea(text, rendered(*reader.view, { 10, 40 })).center());
    ASSERT_EQ(text.annotations().selectedID, 1);
    ASSERT_FALSE(text.dimmedHighlightRanges().empty());

    const QImage image = picture(*text.viewport());
    const QColor page = Theme::appBackground().resolve(true);
    const QColor dimmed = background(image, lineArea(text, rendered(*reader.view, { 200, 40 })));
    // A tint of 1.06:1 on black is lost to the eye; from 1.1:1 on it shows.
    EXPECT_GE(contrast(dimmed, page), 1.1) << dimmed.name().toStdString();
    const QColor selected = background(image, lineArea(text, rendered(*reader.view, { 10, 40 })));
    EXPECT_LT(contrast(dimmed, page), contrast(selected, page));
}

// The menu made before a switch draws its link icon in the new appearance's text colour.
TEST(ReaderAppearance, TheSelectionMenuIconFollowsASwitch)
{
    const RestoredPalette restore;
    Appearance appearance(nullptr);
    for (const bool toDark : { true, false }) {
        switchTo(appearance, !toDark);
        QMenu menu;
        SelectionMenu::fill(menu, [] { }, [] { });
        QAction* link = menu.actions().at(1);
        switchTo(appearance, toDark);
        menu.popup(QPoint(100, 100));
        ASSERT_TRUE(waitUntil([&] { return menu.isVisible(); }));
        const QImage withIcon = picture(menu);
        // The icon's pixels: where the item differs from itself drawn without one.
        const QIcon icon = link->icon();
        link->setIcon(QIcon());
        const QImage without = picture(menu);
        link->setIcon(icon);
        const QRect item = menu.actionGeometry(link);
        double best = 0;
        for (int y = item.top(); y <= item.bottom(); ++y) {
            for (int x = item.left(); x <= item.right(); ++x) {
                if (withIcon.pixel(x, y) != without.pixel(x, y))
                    best = std::max(best, contrast(withIcon.pixelColor(x, y), without.pixelColor(x, y)));
            }
        }
        EXPECT_GE(best, 4.5) << "dark " << toDark;
    }
}

// A long article is coloured a part at a time: what is in view at once, the rest on later
// turns, to its end.
TEST(ReaderAppearance, ALongArticleIsRecolouredInViewAtOnceAndToItsEndSoon)
{
    const RestoredPalette restore;
    Appearance appearance(nullptr);
    switchTo(appearance, false);
    DocumentBuilder builder;
    for (int i = 0; i < 60; ++i)
        builder.paragraph(longText(3000));
    ShownReader reader({ 900, 700 });
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    ReaderTextView& text = *reader.view->textView();
    text.scrollToTextY(40000);
    const int middle = text.document()->documentLayout()->hitTest(text.toText(QPointF(450, 350)), Qt::FuzzyHit);
    ASSERT_GT(middle, 20000);

    switchTo(appearance, true);
    EXPECT_GE(textContrast(text, { middle, 20 }), 4.5);
    const TextRange end = rendered(*reader.view, { 60 * 3001 - 40, 20 });
    const auto endColor = [&] {
        QTextCursor cursor(text.document());
        cursor.setPosition(int(end.end()));
        return cursor.charFormat().foreground().color();
    };
    EXPECT_NE(endColor(), Theme::gray(12).resolve(true)) << "all of it coloured at once";
    EXPECT_TRUE(waitUntil([&] { return endColor() == Theme::gray(12).resolve(true); }));
    text.scrollToTextY(text.document()->size().height());
    EXPECT_GE(textContrast(text, end), 4.5);
}
