#include "ReaderViewFixture.h"
#include "support/Await.h"
#include "support/PaintedRegion.h"

#include "Reader/NativeReaderRenderer.h"
#include "Reader/ReaderAttachmentCell.h"
#include "Reader/ReaderSelectionError.h"
#include "Reader/ReaderTextFormat.h"
#include "UI/Foundation/ArticleImageView.h"
#include "UI/Reader/MediaPlayerView.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "UI/Reader/ReaderHighlightTab.h"
#include "UI/Reader/ReaderTableView.h"
#include "UI/Reader/ReaderTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QWheelEvent>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

using namespace reader_view_fixture;
using testing_support::waitUntil;

namespace {

// The pixels where two pictures of the view differ.
QRegion difference(const QImage& a, const QImage& b)
{
    QRegion region;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                region += QRect(x, y, 1, 1);
        }
    }
    return region;
}

QImage picture(ReaderTextView& view, const QRect& area)
{
    return view.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

// Checks that painting `paint` changes pixels inside every one of `rects` and nowhere
// outside them (grown by `slack`).
void expectPaintedExactly(ReaderTextView& view, const std::vector<QRectF>& rects, qreal slack,
    const std::function<void(bool)>& paint)
{
    QRectF bounds;
    for (const QRectF& rect : rects)
        bounds = bounds.united(rect);
    const QRect area = bounds.adjusted(-20, -20, 20, 20).toAlignedRect().intersected(view.rect());
    paint(false);
    const QImage before = picture(view, area);
    paint(true);
    const QImage after = picture(view, area);
    const QRegion changed = difference(before, after).translated(area.topLeft());
    QRegion allowed;
    for (const QRectF& rect : rects) {
        const QRect inside = rect.adjusted(slack, 0, -slack, 0).toAlignedRect();
        EXPECT_FALSE(changed.intersected(inside).isEmpty()) << "nothing painted in a rectangle";
        allowed += rect.adjusted(-slack - 1, -1, slack + 1, 1).toAlignedRect();
    }
    EXPECT_TRUE(changed.subtracted(allowed).isEmpty()) << "painted outside the ranges";
}

// Whether every block with text has lines: the layout reached the whole text.
bool isWhollyLaidOut(const QTextDocument& text)
{
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        if (block.isVisible() && block.length() > 1 && (!block.layout() || block.layout()->lineCount() == 0))
            return false;
    }
    return true;
}

// A picture of one colour, as the tests' loaders answer.
QImage plainPicture(int width, int height, Qt::GlobalColor colour = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// One notch of the wheel over the middle of `widget`: -1 turns towards the end of the text.
void turnWheel(QWidget& widget, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
        Qt::NoScrollPhase, false);
    // As the window system delivers it: what the widget leaves goes on to its parents.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(&widget, &wheel);
    QApplication::processEvents();
}

} // namespace

TEST(NativeReaderView, TheColumnIsAtMost658WideWithMarginsOfAtLeast16)
{
    struct Case {
        int width;
        qreal margin;
    };
    for (const Case& c : { Case { 1000, 171 }, Case { 400, 16 } }) {
        ShownReader reader({ c.width, 600 });
        reader.view->scrollView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        reader.resize({ c.width, 600 });
        DocumentBuilder builder;
        builder.paragraph(QStringLiteral("A short article."));
        reader.view->show(post(), article(builder.document), std::nullopt, true);
        const QRectF column = reader.view->textView()->containerRect();
        EXPECT_DOUBLE_EQ(column.left(), c.margin) << c.width;
        EXPECT_DOUBLE_EQ(column.width(), c.width - 2 * c.margin) << c.width;
        EXPECT_DOUBLE_EQ(column.top(), 42) << c.width;
    }
}

TEST(NativeReaderView, MarksAndTheSpokenWordArePaintedOverTheirTextAfterAWidthChange)
{
    ShownReader reader({ 900, 700 });
    DocumentBuilder builder;
    builder.paragraph(longText(900)).paragraph(longText(600));
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    const TextRange source { 100, 320 };
    const std::vector<ArticleExtractor::LocatedHighlight> marks { { 7, source } };
    ReaderTextView& text = *reader.view->textView();

    for (const int width : { 900, 520 }) {
        reader.resize({ width, 700 });
        const TextRange range = rendered(*reader.view, source);
        const std::vector<QRectF> rects = text.textRects({ range });
        ASSERT_GE(rects.size(), 2u) << width;
        // Every rectangle stands over characters of the highlight.
        for (const QRectF& rect : rects) {
            const int at = text.document()->documentLayout()->hitTest(rect.center(), Qt::FuzzyHit);
            EXPECT_TRUE(range.contains(at)) << width << " " << at;
        }
        expectPaintedExactly(text, rects, 0, [&](bool marked) {
            reader.view->mark(marked ? marks : std::vector<ArticleExtractor::LocatedHighlight> {}, std::nullopt, {});
        });

        const TextRange word = rendered(*reader.view, { 1000, 7 });
        expectPaintedExactly(text, text.textRects({ word }), 2, [&](bool spoken) {
            reader.view->showSpokenRange(spoken ? std::optional(word) : std::nullopt, false);
        });
    }
}

TEST(NativeReaderView, MarkingRecordsSourceAndRenderedRangesAndFindsTheFocus)
{
    ShownReader reader;
    DocumentBuilder builder;
    builder.paragraph(longText(3000)).paragraph(longText(3000)).paragraph(longText(3000));
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    const std::vector<ArticleExtractor::LocatedHighlight> marks { { 1, { 10, 20 } }, { 2, { 4500, 30 } } };

    EXPECT_TRUE(reader.view->mark(marks, 2, {}));
    EXPECT_EQ(reader.view->sourceHighlights(), (std::vector<TextRange> { { 10, 20 }, { 4500, 30 } }));
    const std::vector<TextRange> expected { rendered(*reader.view, { 10, 20 }), rendered(*reader.view, { 4500, 30 }) };
    EXPECT_EQ(reader.view->markedRanges(), expected);
    EXPECT_EQ(reader.view->textView()->highlightRanges, expected);
    // The focused passage is scrolled into the middle of the view.
    const QRectF focused = reader.view->textView()->textRects({ expected[1] }).front();
    const int scroll = reader.view->scrollView()->verticalScrollBar()->value();
    EXPECT_NEAR(focused.center().y() - scroll, reader.view->scrollView()->viewport()->height() / 2.0, 2);

    // A focus found nowhere is reported, and the other marks still stand.
    EXPECT_FALSE(reader.view->mark(marks, 99, {}));
    EXPECT_EQ(reader.view->textView()->highlightRanges, expected);
    // No renderer: nothing to mark.
    reader.view->showMessage(QStringLiteral("Nothing here"));
    EXPECT_FALSE(reader.view->mark(marks, std::nullopt, {}));
    EXPECT_TRUE(reader.view->textView()->highlightRanges.empty());
}

TEST(NativeReaderView, SelectionsBecomeSourceRangesWithinTheirLimits)
{
    ShownReader reader;
    DocumentBuilder builder;
    builder.paragraph(longText(12000));
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    reader.view->mark({ { 1, { 6000, 10 } } }, std::nullopt, {});

    using Kind = ReaderSelectionError::Kind;
    struct Case {
        TextRange source;
        std::optional<Kind> error;
    };
    for (const Case& c : { Case { { 0, 5000 }, std::nullopt }, Case { { 0, 5001 }, Kind::tooLong },
             Case { { 5990, 10 }, std::nullopt }, Case { { 6010, 10 }, std::nullopt }, Case { { 5995, 10 }, Kind::overlap },
             // An over-long selection over a highlight reports the overlap.
             Case { { 5000, 6000 }, Kind::overlap } }) {
        reader.view->textView()->setSelectedRange(rendered(*reader.view, c.source));
        try {
            EXPECT_EQ(reader.view->selectedSourceRange(), c.source) << c.source.location;
            EXPECT_FALSE(c.error) << c.source.location;
        } catch (const ReaderSelectionError& error) {
            EXPECT_EQ(std::optional(error.kind()), c.error) << c.source.location;
        }
    }
    // Nothing selected, or only the generated title line selected.
    reader.view->clearSelection();
    EXPECT_THROW(reader.view->selectedSourceRange(), ReaderSelectionError);
    reader.view->textView()->setSelectedRange({ 0, 4 });
    EXPECT_THROW(reader.view->selectedSourceRange(), ReaderSelectionError);
}

TEST(NativeReaderView, OneSelectionAcrossTheTextAndItsTables)
{
    ShownReader reader;
    DocumentBuilder builder;
    builder.paragraph(QStringLiteral("Timetable of the new ferry line."))
        .table({ { QStringLiteral("Stop"), QStringLiteral("Departs") }, { QStringLiteral("Quay"), QStringLiteral("9:15") } })
        .paragraph(QStringLiteral("More boats in July."));
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    ASSERT_EQ(reader.view->tables().size(), 1u);
    ReaderTableView* table = reader.view->tables().front().second;
    ReaderTextView* main = reader.view->textView();
    EXPECT_EQ(reader.view->selectionIdentity().size(), 2u);

    main->setSelectedRange(rendered(*reader.view, { 0, 9 }));
    const std::vector<TextRange> before = reader.view->selectionIdentity();
    // Selecting in the table drops the article's selection, and the table's map measures it.
    const TextRange cell = table->renderer().sourceMap().renderedRanges({ 38, 7 }).front();
    table->textView()->setSelectedRange(cell);
    EXPECT_EQ(main->selectedRange().length, 0);
    EXPECT_NE(reader.view->selectionIdentity(), before);
    EXPECT_EQ(reader.view->selectedSourceRange(), (TextRange { 38, 7 }));
    // ... compared with the same saved highlights.
    reader.view->mark({ { 4, { 40, 2 } } }, 4, {});
    EXPECT_FALSE(table->textView()->highlightRanges.empty());
    EXPECT_THROW(reader.view->selectedSourceRange(), ReaderSelectionError);
    // And back: selecting in the article drops the table's selection.
    main->setSelectedRange(rendered(*reader.view, { 0, 9 }));
    EXPECT_EQ(table->textView()->selectedRange().length, 0);
    EXPECT_EQ(reader.view->selectedSourceRange(), (TextRange { 0, 9 }));
}

TEST(NativeReaderView, TablesAreLaidOutAtLeast658AndAtLeast105PerColumn)
{
    struct Case {
        int columns;
        qreal column;
        qreal width;
        bool scrolls;
    };
    for (const Case& c : { Case { 2, 500, 658, true }, Case { 2, 900, 900, false }, Case { 10, 900, 1050, true } }) {
        DocumentBuilder builder;
        QStringList cells;
        for (int i = 0; i < c.columns; ++i)
            cells << QStringLiteral("cell %1").arg(i);
        builder.table({ cells, cells });
        ShownReader reader;
        reader.view->show(post(), article(builder.document), std::nullopt, true);
        ReaderTableView* table = reader.view->tables().front().second;
        const QSizeF size = table->sizeToFit(c.column);
        EXPECT_EQ(table->textView()->width(), c.width) << c.columns << " " << c.column;
        EXPECT_EQ(size.width(), c.column);
        const qreal text = std::ceil(table->renderer().content().size().height());
        const int scroller = table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
        EXPECT_EQ(size.height(), text + (c.scrolls ? scroller : 0)) << c.columns << " " << c.column;
    }
}

TEST(NativeReaderView, OnlyWebAndMailLinksLeaveTheReader)
{
    ShownReader reader;
    std::vector<QUrl> opened;
    reader.view->openURL = [&](const QUrl& url) { opened.push_back(url); };
    struct Case {
        const char* link;
        bool opens;
    };
    for (const Case& c : { Case { "https://news.example/a", true }, Case { "http://news.example/a", true },
             Case { "MAILTO:desk@news.example", true }, Case { "javascript:alert(1)", false },
             Case { "file:///etc/passwd", false }, Case { "quenlark://auth/callback", false } }) {
        opened.clear();
        Q_EMIT reader.view->textView()->anchorClicked(QUrl(QString::fromLatin1(c.link)));
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.link;
    }
}

TEST(NativeReaderView, ImagesOfAnEarlierArticleNeverAppear)
{
    ShownReader reader;
    auto finished = std::make_shared<int>(0);
    reader.view->loadImage = [finished](QUrl) -> QCoro::Task<QImage> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        ++*finished;
        co_return plainPicture(300, 200, Qt::red);
    };
    DocumentBuilder first;
    first.paragraph(QStringLiteral("Pictures of the quay."))
        .node(element("img", {}, { { QStringLiteral("src"), QStringLiteral("https://cdn.example/1.jpg") } }));
    reader.view->show(post(1), article(first.document), std::nullopt, true);
    const ReaderAttachment picture = reader.view->renderer()->attachments().front();
    DocumentBuilder second;
    second.paragraph(QStringLiteral("No pictures."));
    reader.view->show(post(2), article(second.document), std::nullopt, true);
    ASSERT_TRUE(waitUntil([&] { return *finished == 1; }));
    EXPECT_TRUE(reader.view->textView()->findChildren<ArticleImageView*>().isEmpty());
    EXPECT_TRUE(picture.cell->loadedImage.isNull());

    // The same article shown and left alone gets its picture, at its own width in the column.
    reader.view->show(post(1), article(first.document), std::nullopt, true);
    ASSERT_TRUE(waitUntil([&] { return *finished == 2; }));
    ASSERT_EQ(reader.view->textView()->findChildren<ArticleImageView*>().size(), 1);
    EXPECT_EQ(reader.view->renderer()->attachments().front().cell->displaySize.width(), 300);
}

// The bar of a quotation stands on the side its lines start from: the left of left-to-right
// text, the right of right-to-left text.
TEST(NativeReaderView, AQuotationsBarStandsWhereItsLinesStart)
{
    struct Case {
        const char* direction;
        QString words;
        bool barAtRight;
    };
    for (const Case& c : { Case { "ltr", QStringLiteral("Ships wait."), false },
             Case { "rtl", QStringLiteral("הספינות מחכות."), true } }) {
        ShownReader reader({ 800, 600 });
        DocumentBuilder builder;
        builder.paragraph(QStringLiteral("Before the quotation."));
        const TextRange quoted { builder.document.text.size(), c.words.size() };
        builder.node(element("blockquote", { builder.text(c.words) }, { { QStringLiteral("dir"), QString::fromLatin1(c.direction) } }));
        builder.document.text += u'\n';
        reader.view->show(post(), article(builder.document), std::nullopt, true);
        ReaderTextView& text = *reader.view->textView();
        ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));

        const QRectF line = text.toViewport(text.textRects({ rendered(*reader.view, quoted) }).front());
        const QRectF column = text.toViewport(text.containerRect());
        const int y = int(line.center().y());
        const int left = int(column.left() + ReaderTextFormat::columnInset) + 1;
        const int right = int(column.right() - ReaderTextFormat::columnInset) - 1;
        const QImage shown = text.viewport()->grab().toImage();
        // The page's own margin holds nothing but the background.
        const QRgb background = shown.pixel(2, y);
        EXPECT_EQ(shown.pixel(left, y) != background, !c.barAtRight) << c.direction;
        EXPECT_EQ(shown.pixel(right, y) != background, c.barAtRight) << c.direction;
    }
}

// A picture whose slot already has the picture's size changes no line when it arrives, so no
// layout moves its view: the view stands at its character and shows at once, with no scroll or
// resize after it.
TEST(NativeReaderView, APictureArrivingIntoASlotOfItsSizeIsPlacedAtOnce)
{
    struct Case {
        const char* name;
        int paragraphsBefore;
        // A key pressed before the picture arrives, to bring it into view.
        std::optional<Qt::Key> key;
    };
    for (const Case& c : { Case { "first screen", 1, std::nullopt }, Case { "far below", 40, Qt::Key_End } }) {
        ShownReader reader({ 800, 600 });
        // Held until the test starts it again with no interval.
        auto gate = std::make_shared<QTimer>();
        gate->setSingleShot(true);
        gate->start(std::chrono::hours(1));
        // Wider than the column and 16:9, the proportion of the slot kept for a picture not yet
        // loaded: the slot is the picture's size before and after.
        reader.view->loadImage = [gate](QUrl) -> QCoro::Task<QImage> {
            co_await qCoro(gate.get()).waitForTimeout();
            co_return plainPicture(1600, 900);
        };
        DocumentBuilder builder;
        for (int i = 0; i < c.paragraphsBefore; ++i)
            builder.paragraph(longText(150));
        builder.node(element("img", {}, { { QStringLiteral("src"), QStringLiteral("https://cdn.example/quay.jpg") } }));
        builder.paragraph(QStringLiteral("After the picture."));
        reader.view->show(post(), article(builder.document), std::nullopt, true);
        ReaderTextView& text = *reader.view->textView();
        // Laid out to its end, with the scroll range reaching there.
        ASSERT_TRUE(waitUntil([&] {
            return isWhollyLaidOut(*text.document())
                && std::abs(text.verticalScrollBar()->maximum() + text.viewport()->height() - text.document()->size().height()) < 1;
        })) << c.name;
        if (c.key) {
            text.setFocus();
            QTest::keyClick(&text, *c.key);
        }
        const ReaderAttachment picture = reader.view->renderer()->attachments().front();
        const QSizeF slot = picture.cell->cellSize();
        const QRect space = text.toViewport(text.attachmentRect(picture.range.location)).toAlignedRect();
        ASSERT_TRUE(text.viewport()->rect().contains(space)) << c.name;

        gate->start(0);
        ASSERT_TRUE(waitUntil([&] { return !picture.cell->loadedImage.isNull(); })) << c.name;
        ASSERT_EQ(picture.cell->cellSize(), slot) << c.name;
        const QList<ArticleImageView*> views = text.findChildren<ArticleImageView*>();
        ASSERT_EQ(views.size(), 1) << c.name;
        EXPECT_TRUE(views.front()->isVisible()) << c.name;
        EXPECT_EQ(views.front()->geometry(), space) << c.name;
        // And the picture is painted there.
        EXPECT_TRUE(waitUntil([&] {
            return text.viewport()->grab().toImage().pixelColor(space.center()) == QColor(Qt::darkCyan);
        })) << c.name;
    }
}

// The space of a picture, table or player lies between the paragraph before it and the one
// after it, and so does the view that stands there: none covers text.
TEST(NativeReaderView, AnAttachmentsSpaceLiesBetweenTheParagraphsAroundIt)
{
    struct Case {
        const char* name;
        ReaderNode node;
    };
    const auto player = [](const char* tag, const char* source) {
        return element(tag, {}, { { QStringLiteral("src"), QString::fromLatin1(source) } });
    };
    DocumentBuilder cells;
    cells.table({ { QStringLiteral("Stop"), QStringLiteral("Departs") }, { QStringLiteral("Quay"), QStringLiteral("9:15") } });
    for (const Case& c : { Case { "video", player("video", "http://127.0.0.1:9/ferry.mp4") },
             Case { "audio", player("audio", "http://127.0.0.1:9/ferry.mp3") },
             Case { "picture", player("img", "https://cdn.example/quay.jpg") },
             Case { "table", cells.document.children.front() } }) {
        ShownReader reader({ 800, 600 });
        DocumentBuilder builder;
        const QString before = QStringLiteral("The text before it.");
        const QString after = QStringLiteral("The text after it.");
        builder.paragraph(before);
        builder.node(c.node);
        // A table's text is the article's too.
        builder.document.text += cells.document.text;
        const TextRange afterRange { builder.document.text.size(), after.size() };
        builder.paragraph(after);
        reader.view->show(post(), article(builder.document), std::nullopt, true);
        ReaderTextView& text = *reader.view->textView();
        ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); })) << c.name;

        const ReaderAttachment attachment = reader.view->renderer()->attachments().front();
        const QRectF space = text.attachmentRect(attachment.range.location);
        const QRectF above = text.textRects({ rendered(*reader.view, { 0, before.size() }) }).front();
        const QRectF below = text.textRects({ rendered(*reader.view, afterRange) }).front();
        EXPECT_GE(space.top(), above.bottom()) << c.name;
        EXPECT_LE(space.bottom(), below.top()) << c.name;
        EXPECT_NEAR(space.height(), attachment.cell->cellSize().height(), 1) << c.name;
        for (QWidget* view : text.viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (view->isVisible() && view->geometry().intersects(text.toViewport(space).toAlignedRect())) {
                EXPECT_FALSE(view->geometry().intersects(text.toViewport(above).toAlignedRect())) << c.name;
            }
        }
    }
}

// The feed's icon is drawn by the text itself, at a size that does not change when it arrives:
// its line is painted again when it does.
TEST(NativeReaderView, TheFeedIconIsPaintedWhenItArrives)
{
    ShownReader reader;
    // Held until the test starts it again with no interval.
    auto gate = std::make_shared<QTimer>();
    gate->setSingleShot(true);
    gate->start(std::chrono::hours(1));
    reader.view->loadImage = [gate](QUrl) -> QCoro::Task<QImage> {
        co_await qCoro(gate.get()).waitForTimeout();
        co_return plainPicture(14, 14, Qt::red);
    };
    FeedItem item = post();
    item.feedTitle = QStringLiteral("Harbour News");
    item.feedFavicon = QStringLiteral("https://news.example/icon.png");
    DocumentBuilder builder;
    builder.paragraph(QStringLiteral("The ferry runs again."));
    reader.view->show(item, article(builder.document), std::nullopt, true);
    ReaderTextView& text = *reader.view->textView();
    ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));
    const ReaderAttachment icon = reader.view->renderer()->attachments().front();
    ASSERT_TRUE(icon.cell->isIcon);
    const QRect iconRect = text.attachmentRect(icon.range.location).toAlignedRect();

    // Painting the whole text once more is over before the icon arrives.
    testing_support::PaintedRegion painted;
    text.viewport()->installEventFilter(&painted);
    text.viewport()->update();
    ASSERT_TRUE(waitUntil([&] { return !painted.area.isEmpty(); }));
    painted.area = QRegion();
    gate->start(0);
    ASSERT_TRUE(waitUntil([&] { return !icon.cell->loadedImage.isNull(); }));
    EXPECT_TRUE(waitUntil([&] { return painted.area.intersects(iconRect); }));
}

TEST(NativeReaderView, ALongArticleIsLaidOutAsItIsShownAndEverythingStandsInPlaceOnceItSettles)
{
    ShownReader reader({ 800, 600 });
    DocumentBuilder builder;
    for (int i = 0; i < 80; ++i)
        builder.paragraph(longText(900));
    builder.table({ { QStringLiteral("Departs"), QStringLiteral("Arrives") }, { QStringLiteral("9:00"), QStringLiteral("9:40") } });
    const TextRange lastPassage { builder.document.text.size() + 6, 200 };
    builder.paragraph(longText(300));
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    ReaderTextView& text = *reader.view->textView();
    // The first frame needs the first screen, not the whole text.
    EXPECT_FALSE(isWhollyLaidOut(*text.document()));

    const TextRange last = rendered(*reader.view, lastPassage);
    std::vector<Highlight> highlights(1);
    highlights.front().id = 5;
    reader.view->setShowAllAnnotations(true);
    reader.view->mark({ { 5, lastPassage } }, std::nullopt, highlights);
    ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));

    // The table and the margin tab of a passage past the first screen stand at their places
    // once there.
    QTest::keyClick(&text, Qt::Key_End);
    const auto& [attachment, table] = reader.view->tables().front();
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->geometry(), text.toViewport(text.attachmentRect(attachment.range.location)).toAlignedRect());
    const ReaderHighlightTab* tab = text.annotations().tab(5);
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isVisible());
    EXPECT_NEAR(tab->geometry().top(), text.toViewport(text.textRects({ last }).front()).top(), 1);
}

namespace {

// A reader showing a long article with a table of ten rows far below its first screen, then
// one more paragraph. Row r's text is "Quay r 9:1r " from tableStart + 12 r.
struct ShownTableFarBelow {
    ShownTableFarBelow()
    {
        for (int i = 0; i < 40; ++i)
            builder.paragraph(longText(900));
        tableStart = builder.document.text.size();
        std::vector<QStringList> rows;
        for (int i = 0; i < 10; ++i)
            rows.push_back({ QStringLiteral("Quay %1").arg(i), QStringLiteral("9:%1").arg(10 + i) });
        builder.table(rows);
        builder.paragraph(longText(300));
        reader.view->show(post(), article(builder.document), std::nullopt, true);
    }
    // The table's attachment in the shown article.
    ReaderAttachment table() const
    {
        const auto& attachments = reader.view->renderer()->attachments();
        return *std::find_if(attachments.begin(), attachments.end(), [](const ReaderAttachment& a) { return a.tableRenderer != nullptr; });
    }
    ShownReader reader { { 800, 600 } };
    DocumentBuilder builder;
    qint64 tableStart = 0;
};

} // namespace

TEST(NativeReaderView, ATableFarBelowStandsInTheSpaceItNeedsWithItsMarks)
{
    ShownTableFarBelow source;
    ShownReader& reader = source.reader;
    // "Quay 3" is marked before the layout reaches the table.
    const TextRange marked { source.tableStart + 36, 6 };
    reader.view->mark({ { 3, marked } }, std::nullopt, {});
    ReaderTextView& text = *reader.view->textView();
    ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));
    ASSERT_EQ(reader.view->tables().size(), 1u);

    ReaderTableView* table = reader.view->tables().front().second;
    const ReaderAttachment attachment = source.table();
    const QRectF space = text.attachmentRect(attachment.range.location);
    // The space is the table's whole height, and the text after it starts below it.
    EXPECT_GE(space.height(), std::ceil(attachment.tableRenderer->content().size().height()));
    const qint64 lastParagraph = text.document()->characterCount() - 100;
    EXPECT_GE(text.textRects({ { lastParagraph, 20 } }).front().top(), space.bottom());

    // Scrolled to with the wheel, it shows its cells where its character is, with the mark
    // made before it was there.
    while (text.visibleTextRect().bottom() < space.bottom() && text.verticalScrollBar()->value() < text.verticalScrollBar()->maximum())
        turnWheel(*text.viewport(), -1);
    EXPECT_EQ(table->geometry(), text.toViewport(space).toAlignedRect());
    EXPECT_TRUE(table->isVisible());
    ReaderTextView& cells = *table->textView();
    const TextRange quay = table->renderer().sourceMap().renderedRanges(marked).front();
    EXPECT_EQ(cells.highlightRanges, std::vector<TextRange> { quay });
    // Across the marked words, glyphs stand over the mark's colour.
    const QRectF glyphs = cells.textRects({ quay }).front();
    const QImage shown = table->grab().toImage();
    QSet<QRgb> colours;
    for (int x = int(glyphs.left()) + 1; x < int(glyphs.right()) - 1; ++x)
        colours.insert(shown.pixel(x, int(glyphs.center().y())));
    EXPECT_GT(colours.size(), 1);
}

TEST(NativeReaderView, AFocusedHighlightInATableFarBelowBringsThatTable)
{
    ShownTableFarBelow source;
    ShownReader& reader = source.reader;

    const TextRange departs { source.tableStart + 31, 4 };
    EXPECT_TRUE(reader.view->mark({ { 8, departs } }, 8, {}));
    ASSERT_EQ(reader.view->tables().size(), 1u);
    ReaderTableView* table = reader.view->tables().front().second;
    EXPECT_FALSE(table->textView()->highlightRanges.empty());
    const ReaderAttachment attachment = source.table();
    ReaderTextView& text = *reader.view->textView();
    EXPECT_EQ(table->geometry(), text.toViewport(text.attachmentRect(attachment.range.location)).toAlignedRect());
    // Scrolled to: the table stands in the visible part.
    const QRect shown = text.viewport()->rect();
    EXPECT_TRUE(shown.contains(table->geometry())) << table->geometry().y();
    EXPECT_TRUE(table->isVisible());
}

namespace {

struct ArticleCase {
    const char* name;
    // Builds the article; the last paragraph's text is "The last paragraph of the article."
    std::function<void(DocumentBuilder&)> build;
};

const QString lastWords = QStringLiteral("The last paragraph of the article.");

void paragraphs(DocumentBuilder& builder, int count)
{
    for (int i = 0; i < count; ++i)
        builder.paragraph(longText(700));
}

ReaderNode picture(const char* url)
{
    return element("img", {}, { { QStringLiteral("src"), QString::fromLatin1(url) } });
}

std::vector<QStringList> fourRows()
{
    return { { QStringLiteral("Stop"), QStringLiteral("Departs") }, { QStringLiteral("Quay"), QStringLiteral("9:15") },
        { QStringLiteral("Bridge"), QStringLiteral("9:30") }, { QStringLiteral("Mill"), QStringLiteral("9:45") } };
}

class EveryBlockShown : public testing::TestWithParam<ArticleCase> { };

} // namespace

// Every block of the article gets its lines, the scroll range is the whole text, and the end of
// the article is painted when the reader goes there.
TEST_P(EveryBlockShown, AfterSettlingTheLastParagraphIsPainted)
{
    ShownReader reader({ 800, 600 });
    // Pictures arrive after the text was laid out past them, and grow their cells.
    reader.view->loadImage = [](QUrl) -> QCoro::Task<QImage> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        co_return plainPicture(600, 900);
    };
    DocumentBuilder builder;
    GetParam().build(builder);
    builder.paragraph(lastWords);
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    ReaderTextView& text = *reader.view->textView();
    QScrollBar* bar = text.verticalScrollBar();
    const int viewportHeight = text.viewport()->height();
    ASSERT_TRUE(waitUntil([&] {
        return isWhollyLaidOut(*text.document())
            && std::abs(bar->maximum() + viewportHeight - text.document()->size().height()) < 1;
    })) << bar->maximum() + viewportHeight << " " << text.document()->size().height();

    text.setFocus();
    QTest::keyClick(&text, Qt::Key_End);
    const TextRange last { text.document()->characterCount() - 1 - lastWords.size(), lastWords.size() };
    const std::vector<QRectF> rects = text.textRects({ last });
    ASSERT_FALSE(rects.empty());
    const QRect words = text.toViewport(rects.front()).toAlignedRect();
    ASSERT_TRUE(text.viewport()->rect().contains(words));
    const QImage shown = text.viewport()->grab().toImage();
    const QRgb background = shown.pixel(words.left() - 2, words.center().y());
    int inked = 0;
    for (int x = words.left(); x < words.right(); ++x)
        inked += shown.pixel(x, words.center().y()) != background;
    EXPECT_GT(inked, words.width() / 10);
}

INSTANTIATE_TEST_SUITE_P(NativeReaderView, EveryBlockShown,
    testing::Values(
        ArticleCase { "TableInTheFirstScreen",
            [](DocumentBuilder& b) {
                b.paragraph(longText(200)).table(fourRows());
                paragraphs(b, 40);
            } },
        ArticleCase { "TableFarBelow",
            [](DocumentBuilder& b) {
                paragraphs(b, 40);
                b.table(fourRows());
                paragraphs(b, 40);
            } },
        ArticleCase { "PictureFarBelowThatGrows",
            [](DocumentBuilder& b) {
                paragraphs(b, 40);
                b.node(picture("https://cdn.example/far.jpg"));
                paragraphs(b, 20);
            } },
        ArticleCase { "Player",
            [](DocumentBuilder& b) {
                b.paragraph(longText(200));
                b.node(element("video", {}, { { QStringLiteral("src"), QStringLiteral("http://127.0.0.1:9/ferry.mp4") } }));
                paragraphs(b, 40);
            } }),
    [](const testing::TestParamInfo<ArticleCase>& info) { return std::string(info.param.name); });

// The wheel and the keys move the text; the views over its attachments and the margin tab of a
// passage move with it after every step, and a wheel turn over a player scrolls the article.
TEST(NativeReaderView, AttachmentsAndTabsStayOnTheirCharactersAsTheReaderScrolls)
{
    ShownReader reader({ 800, 600 });
    reader.view->loadImage = [](QUrl) -> QCoro::Task<QImage> {
        co_return plainPicture(600, 400);
    };
    DocumentBuilder builder;
    paragraphs(builder, 2);
    builder.node(picture("https://cdn.example/1.jpg"));
    paragraphs(builder, 2);
    builder.table(fourRows());
    const TextRange passage { builder.document.text.size() + 10, 40 };
    paragraphs(builder, 2);
    builder.node(element("video", {}, { { QStringLiteral("src"), QStringLiteral("http://127.0.0.1:9/ferry.mp4") } }));
    paragraphs(builder, 12);
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    std::vector<Highlight> highlights(1);
    highlights.front().id = 4;
    reader.view->setShowAllAnnotations(true);
    reader.view->mark({ { 4, passage } }, std::nullopt, highlights);
    ReaderTextView& text = *reader.view->textView();
    ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()) && !reader.view->textView()->findChildren<ArticleImageView*>().isEmpty(); }));
    const TextRange marked = rendered(*reader.view, passage);
    const ReaderAttachment video = *std::find_if(reader.view->renderer()->attachments().begin(),
        reader.view->renderer()->attachments().end(), [](const ReaderAttachment& a) { return a.media; });

    const auto expectInPlace = [&](const char* step) {
        QApplication::processEvents();
        const auto check = [&](const ReaderAttachment& attachment, QWidget* view) {
            EXPECT_EQ(view->geometry(), text.toViewport(text.attachmentRect(attachment.range.location)).toAlignedRect()) << step;
        };
        for (const auto& [attachment, view] : reader.view->tables())
            check(attachment, view);
        for (const auto& [attachment, view] : reader.view->players())
            check(attachment, view);
        const ReaderAttachment image = *std::find_if(reader.view->renderer()->attachments().begin(),
            reader.view->renderer()->attachments().end(), [](const ReaderAttachment& a) { return a.url && !a.media; });
        check(image, reader.view->textView()->findChildren<ArticleImageView*>().front());
        const ReaderHighlightTab* tab = text.annotations().tab(4);
        ASSERT_NE(tab, nullptr) << step;
        const QRectF line = text.toViewport(text.textRects({ marked }).front());
        EXPECT_EQ(tab->isVisible(), line.intersects(text.viewport()->rect())) << step;
        EXPECT_NEAR(tab->geometry().top(), line.top(), 1) << step;
    };
    QScrollBar* bar = text.verticalScrollBar();
    text.setFocus();
    for (int notch = 0; notch < 5; ++notch) {
        const int before = bar->value();
        turnWheel(*text.viewport(), -1);
        EXPECT_GT(bar->value(), before);
        expectInPlace("wheel");
    }
    // Over the player, and over its controls, the wheel still scrolls the article.
    QTest::keyClick(&text, Qt::Key_Home);
    while (!text.viewport()->rect().contains(text.toViewport(text.attachmentRect(video.range.location)).toAlignedRect()))
        turnWheel(*text.viewport(), -1);
    ASSERT_TRUE(waitUntil([&] { return !reader.view->players().empty(); }));
    QWidget* player = reader.view->players().front().second;
    for (QWidget* target : { player, static_cast<QWidget*>(player->findChild<QSlider*>()) }) {
        ASSERT_NE(target, nullptr);
        const int before = bar->value();
        turnWheel(*target, -1);
        EXPECT_GT(bar->value(), before);
        expectInPlace("wheel over the player");
    }
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int direction;
    };
    QTest::keyClick(&text, Qt::Key_Home);
    for (const Key& key : { Key { Qt::Key_Space, Qt::NoModifier, 1 }, Key { Qt::Key_PageDown, Qt::NoModifier, 1 },
             Key { Qt::Key_Down, Qt::NoModifier, 1 }, Key { Qt::Key_Down, Qt::NoModifier, 1 }, Key { Qt::Key_Up, Qt::NoModifier, -1 },
             Key { Qt::Key_PageUp, Qt::NoModifier, -1 }, Key { Qt::Key_Space, Qt::ShiftModifier, -1 } }) {
        const int before = bar->value();
        QTest::keyClick(&text, key.key, key.modifiers);
        EXPECT_EQ(bar->value() > before ? 1 : bar->value() < before ? -1 : 0, key.direction) << int(key.key);
        expectInPlace("key");
    }
}

// A click on a highlight selects it and dims the others; a click beside it or Escape clears
// the selection; a new highlight's focus after saving leaves nothing dimmed.
TEST(NativeReaderView, ClicksAndEscapeSelectAndClearAHighlight)
{
    ShownReader reader({ 800, 600 });
    DocumentBuilder builder;
    builder.paragraph(longText(600)).paragraph(longText(600));
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    std::vector<Highlight> highlights(2);
    highlights[0].id = 1;
    highlights[1].id = 2;
    const std::vector<ArticleExtractor::LocatedHighlight> marks { { 1, { 10, 30 } }, { 2, { 700, 30 } } };
    reader.view->mark(marks, std::nullopt, highlights);
    ReaderTextView& text = *reader.view->textView();
    std::vector<std::optional<qint64>> selected;
    text.onHighlightSelected = [&](std::optional<qint64> id) { selected.push_back(id); };
    const auto centreOf = [&](TextRange source) {
        return text.toViewport(text.textRects({ rendered(*reader.view, source) }).front()).center().toPoint();
    };
    const std::vector<TextRange> second { rendered(*reader.view, { 700, 30 }) };

    QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf({ 10, 30 }));
    EXPECT_EQ(text.annotations().selectedID, 1);
    EXPECT_EQ(text.dimmedHighlightRanges(), second);
    // Beside every highlight.
    QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf({ 300, 20 }));
    EXPECT_EQ(text.annotations().selectedID, std::nullopt);
    EXPECT_TRUE(text.dimmedHighlightRanges().empty());

    QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::NoModifier, centreOf({ 10, 30 }));
    EXPECT_EQ(text.annotations().selectedID, 1);
    QTest::keyClick(&text, Qt::Key_Escape);
    EXPECT_EQ(text.annotations().selectedID, std::nullopt);
    EXPECT_TRUE(text.dimmedHighlightRanges().empty());
    EXPECT_EQ(selected, (std::vector<std::optional<qint64>> { 1, std::nullopt, 1, std::nullopt }));

    // A drag that starts on a highlight selects text, not the highlight.
    const QRectF marked = text.toViewport(text.textRects({ rendered(*reader.view, { 10, 30 }) }).front());
    const QPoint from = marked.center().toPoint();
    const QPoint to = centreOf({ 300, 20 });
    QTest::mousePress(text.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 4, text.viewport()->mapToGlobal(from + (to - from) * step / 4),
            Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text.viewport(), &move);
    }
    QTest::mouseRelease(text.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_GT(text.selectedRange().length, 0);
    EXPECT_EQ(text.annotations().selectedID, std::nullopt);
    EXPECT_EQ(selected.size(), 4u);
}

// The article's text shows no caret, after a click in it too: two pictures a blink apart are
// the same.
TEST(NativeReaderView, TheArticleShowsNoCaret)
{
    ShownReader reader({ 800, 600 });
    DocumentBuilder builder;
    builder.paragraph(longText(600));
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    ReaderTextView& text = *reader.view->textView();
    const QPoint inText = text.toViewport(text.textRects({ rendered(*reader.view, { 100, 10 }) }).front()).center().toPoint();
    QTest::mouseClick(text.viewport(), Qt::LeftButton, Qt::NoModifier, inText);
    ASSERT_EQ(text.selectedRange().length, 0);
    const QRect around(inText - QPoint(40, 20), QSize(80, 40));
    const QImage first = picture(text, around);
    QTest::qWait(std::max(QApplication::cursorFlashTime(), 200) / 2 + 100);
    EXPECT_EQ(picture(text, around), first);
}

// The text is laid out beside the scroll bar, never under it, in a window of any width.
TEST(NativeReaderView, TheTextIsNeverLaidOutUnderTheScrollBar)
{
    for (const QSize size : { QSize(800, 600), QSize(420, 500), QSize(1400, 700) }) {
        ShownReader reader(size);
        DocumentBuilder builder;
        paragraphs(builder, 12);
        reader.view->show(post(), article(builder.document), std::nullopt, true);
        ReaderTextView& text = *reader.view->textView();
        ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));
        QScrollBar* bar = text.verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());
        const int barLeft = bar->mapTo(&text, QPoint()).x();
        EXPECT_LE(text.document()->textWidth(), text.viewport()->width()) << size.width();
        // No line reaches under the bar.
        for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
            const QRectF lines = text.document()->documentLayout()->blockBoundingRect(block);
            for (int i = 0; i < block.layout()->lineCount(); ++i) {
                const QTextLine line = block.layout()->lineAt(i);
                EXPECT_LE(lines.left() + line.x() + line.naturalTextWidth(), barLeft) << size.width();
            }
        }
    }
}

// A passage starting mid-line has its numbered tab in the margin at that line's height: the
// words before it on the line are painted as they are without the tab.
TEST(NativeReaderView, AMidLineHighlightsTabStandsInTheMarginBesideItsLine)
{
    ShownReader reader({ 800, 600 });
    DocumentBuilder builder;
    builder.paragraph(longText(600));
    // "met on Tuesday and agreed", after "The council " on the first line.
    const TextRange before { 0, 12 };
    const TextRange passage { 12, 25 };
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    std::vector<Highlight> highlights(1);
    highlights.front().id = 2;
    reader.view->mark({ { 2, passage } }, std::nullopt, highlights);
    ReaderTextView& text = *reader.view->textView();
    ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));
    const QRectF line = text.toViewport(text.textRects({ rendered(*reader.view, passage) }).front());
    const QRectF words = text.toViewport(text.textRects({ rendered(*reader.view, before) }).front());
    ASSERT_NEAR(words.top(), line.top(), 1);
    ASSERT_GT(line.left(), words.left() + 20);
    const QRect area = words.toAlignedRect();
    const QImage bare = text.viewport()->grab(area).toImage();

    reader.view->setShowAllAnnotations(true);
    QApplication::processEvents();
    const ReaderHighlightTab* tab = text.annotations().tab(2);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->isVisible());
    EXPECT_LE(tab->geometry().right() + 1, qRound(words.left()));
    EXPECT_GE(tab->geometry().left(), 0);
    EXPECT_NEAR(tab->geometry().top(), line.top(), 1);
    EXPECT_TRUE(difference(bare, text.viewport()->grab(area).toImage()).isEmpty());
}

// A table over the cell budget shows its first rows and a line with the rows left, which
// offers the page in the browser; a smaller one shows whole.
TEST(NativeReaderView, ABigTableShowsItsFirstRowsAndOffersTheRest)
{
    struct Case {
        int rows;
        int columns;
        int shownRows;
    };
    for (const Case& c : { Case { 200, 10, 80 }, Case { 81, 10, 80 }, Case { 30, 10, 30 }, Case { 5000, 1, 800 } }) {
        ShownReader reader({ 800, 600 });
        std::vector<QUrl> opened;
        reader.view->openURL = [&](const QUrl& url) { opened.push_back(url); };
        DocumentBuilder builder;
        std::vector<QStringList> rows;
        for (int r = 0; r < c.rows; ++r) {
            QStringList cells;
            for (int column = 0; column < c.columns; ++column)
                cells << QStringLiteral("r%1c%2").arg(r).arg(column);
            rows.push_back(cells);
        }
        builder.paragraph(QStringLiteral("Every sailing of the year.")).table(rows).paragraph(lastWords);
        reader.view->show(post(), article(builder.document), std::nullopt, true);
        ASSERT_EQ(reader.view->tables().size(), 1u);
        ReaderTableView& table = *reader.view->tables().front().second;
        const QTextTable* grid = qobject_cast<QTextTable*>(table.renderer().content().rootFrame()->childFrames().front());
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->rows(), c.shownRows) << c.rows;
        QWidget* line = table.remainderLine();
        if (c.shownRows == c.rows) {
            EXPECT_EQ(line, nullptr);
            continue;
        }
        ASSERT_NE(line, nullptr);
        ReaderTextView& text = *reader.view->textView();
        ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));
        QTest::keyClick(&text, Qt::Key_End);
        const QLabel* label = line->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        const int hidden = c.rows - c.shownRows;
        EXPECT_EQ(label->text(), hidden == 1 ? QStringLiteral("1 more row is not shown.") : QStringLiteral("%1 more rows are not shown.").arg(hidden));
        // The line stands inside the table's space, under its rows, in view.
        EXPECT_TRUE(line->isVisible());
        const QRect placed(line->mapTo(text.viewport(), QPoint()), line->size());
        EXPECT_TRUE(table.geometry().contains(placed));
        EXPECT_TRUE(text.viewport()->rect().contains(placed));
        QPushButton* open = line->findChild<QPushButton*>();
        ASSERT_NE(open, nullptr);
        QTest::mouseClick(open, Qt::LeftButton);
        EXPECT_EQ(opened, std::vector<QUrl> { QUrl(QStringLiteral("https://news.example/1")) });
    }
}

// Holds every worker of the shared pool until released (at the latest when it goes), so that
// what a test sees meanwhile is this thread's work alone.
class HeldWorkers {
public:
    HeldWorkers()
    {
        for (int i = 0; i < m_count; ++i)
            QThreadPool::globalInstance()->start([this] { m_held.acquire(); });
    }
    ~HeldWorkers() { release(); }
    void release()
    {
        if (!std::exchange(m_released, true))
            m_held.release(m_count);
    }

private:
    const int m_count = QThreadPool::globalInstance()->maxThreadCount();
    QSemaphore m_held;
    bool m_released = false;
};

// An article opened off the GUI thread shows as show() shows it, its text and its tables'
// texts handed to this thread; a newer article opened meanwhile takes the view, and the older
// one's text never appears.
TEST(NativeReaderView, AnOpenedArticleShowsAndANewerOneTakesOver)
{
    ShownReader reader({ 800, 600 });
    DocumentBuilder older;
    older.paragraph(QStringLiteral("The older article.")).table({ { QStringLiteral("a"), QStringLiteral("b") } });
    DocumentBuilder newer;
    newer.paragraph(QStringLiteral("The newer article.")).table({ { QStringLiteral("c"), QStringLiteral("d") } }).paragraph(lastWords);
    // Every worker is held until both articles were asked for.
    HeldWorkers workers;
    auto first = reader.view->open(post(1), std::make_shared<const ExtractedArticle>(article(older.document)), std::nullopt, true);
    auto second = reader.view->open(post(2), std::make_shared<const ExtractedArticle>(article(newer.document)), std::nullopt, true);
    EXPECT_FALSE(reader.view->textView()->isVisible()) << "the loading skeleton stands until the text is built";
    workers.release();
    EXPECT_FALSE(testing_support::await(std::move(first)));
    EXPECT_TRUE(testing_support::await(std::move(second)));

    ReaderTextView& text = *reader.view->textView();
    EXPECT_TRUE(text.isVisible());
    EXPECT_TRUE(text.document()->toPlainText().contains(QStringLiteral("The newer article.")));
    EXPECT_FALSE(text.document()->toPlainText().contains(QStringLiteral("The older article.")));
    EXPECT_EQ(reader.view->currentItem()->id, 2);
    EXPECT_EQ(text.document()->thread(), QThread::currentThread());
    ASSERT_EQ(reader.view->tables().size(), 1u);
    ReaderTableView& table = *reader.view->tables().front().second;
    EXPECT_EQ(table.renderer().content().thread(), QThread::currentThread());
    EXPECT_TRUE(table.renderer().content().toPlainText().contains(u'c'));
    ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()) && table.isVisible(); }));
    EXPECT_FALSE(table.geometry().isEmpty());
}

// A lead picture that fails or is too small to lead leaves the text where it stands: its own
// paragraph goes, and the text, its players and its marks stay as they are, moved up.
TEST(NativeReaderView, ALeadPictureThatFailsIsDroppedWhereItStands)
{
    for (const QImage& answer : { QImage(), plainPicture(120, 80) }) {
        ShownReader reader({ 800, 600 });
        auto gate = std::make_shared<QTimer>();
        gate->setSingleShot(true);
        gate->start(std::chrono::hours(1));
        reader.view->loadImage = [gate, answer](QUrl) -> QCoro::Task<QImage> {
            co_await qCoro(gate.get()).waitForTimeout();
            co_return answer;
        };
        DocumentBuilder builder;
        builder.paragraph(longText(1500));
        builder.node(element("video", {}, { { QStringLiteral("src"), QStringLiteral("http://127.0.0.1:9/ferry.mp4") } }));
        builder.paragraph(lastWords);
        ExtractedArticle withLead = article(builder.document);
        withLead.leadImage = QStringLiteral("https://news.example/lead.jpg");
        reader.view->show(post(), withLead, std::nullopt, true);
        ReaderTextView& text = *reader.view->textView();
        ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));
        const auto& attachments = reader.view->renderer()->attachments();
        const auto lead = std::find_if(attachments.begin(), attachments.end(), [](const ReaderAttachment& a) { return a.fullWidth && a.url && !a.media; });
        ASSERT_NE(lead, attachments.end());
        const qreal leadHeight = text.attachmentRect(lead->range.location).height();
        ASSERT_GT(leadHeight, 100);
        const QTextDocument* shown = text.document();
        ASSERT_TRUE(waitUntil([&] { return reader.view->players().size() == 1; }));
        QWidget* player = reader.view->players().front().second;
        const TextRange source { 1000, 40 };
        reader.view->mark({ { 7, source } }, std::nullopt, {});
        const TextRange marked = rendered(*reader.view, source);
        const qreal before = text.textRects({ marked }).front().top();

        gate->start(0);
        ASSERT_TRUE(waitUntil([&] { return text.textRects({ marked }).front().top() < before - leadHeight + 1; })) << answer.width();
        EXPECT_EQ(text.document(), shown);
        EXPECT_EQ(reader.view->players().front().second, player);
        EXPECT_EQ(reader.view->markedRanges(), std::vector<TextRange> { marked });
        EXPECT_TRUE(text.findChildren<ArticleImageView*>().isEmpty());
        EXPECT_TRUE(isWhollyLaidOut(*text.document()));
        // The player stands on its character after the move.
        QApplication::processEvents();
        EXPECT_EQ(player->geometry(), text.toViewport(text.attachmentRect(reader.view->players().front().first.range.location)).toAlignedRect());
    }
}

// A lead picture of an article no longer shown that fails when a newer article shows touches
// nothing of the newer one, whose own lead picture loads.
TEST(NativeReaderView, ALeadPictureFailingAfterANewerArticleLeavesItAlone)
{
    ShownReader reader({ 800, 600 });
    auto gate = std::make_shared<QTimer>();
    gate->setSingleShot(true);
    gate->start(std::chrono::hours(1));
    reader.view->loadImage = [gate](QUrl url) -> QCoro::Task<QImage> {
        co_await qCoro(gate.get()).waitForTimeout();
        co_return url.path().contains(u"older") ? QImage() : plainPicture(800, 450);
    };
    const auto withLead = [](const char* text, const char* lead) {
        DocumentBuilder builder;
        builder.paragraph(QString::fromLatin1(text)).paragraph(lastWords);
        ExtractedArticle shown = article(builder.document);
        shown.leadImage = QString::fromLatin1(lead);
        return shown;
    };
    reader.view->show(post(1), withLead("The older article.", "https://news.example/older.jpg"), std::nullopt, true);
    reader.view->show(post(2), withLead("The newer article.", "https://news.example/newer.jpg"), std::nullopt, true);
    ReaderTextView& text = *reader.view->textView();
    const QTextDocument* newer = text.document();
    gate->start(0);
    ASSERT_TRUE(waitUntil([&] { return !text.findChildren<ArticleImageView*>().isEmpty(); }));
    QTest::qWait(50);
    EXPECT_EQ(text.document(), newer);
    EXPECT_EQ(reader.view->currentItem()->id, 2);
    const ReaderAttachment lead = *std::find_if(reader.view->renderer()->attachments().begin(),
        reader.view->renderer()->attachments().end(), [](const ReaderAttachment& a) { return a.fullWidth && a.url; });
    EXPECT_TRUE(text.document()->findBlock(int(lead.range.location)).isVisible());
    EXPECT_GT(text.attachmentRect(lead.range.location).height(), 100);
}

// The text of an article no longer shown is freed on another thread, however it was shown and
// whatever replaced it: a long one takes longer than a frame to free.
TEST(NativeReaderView, ATextNoLongerShownIsFreedOffTheGUIThread)
{
    const auto anotherArticle = [](NativeReaderView& view) {
        DocumentBuilder other;
        other.paragraph(QStringLiteral("The next article."));
        view.show(post(2), article(other.document), std::nullopt, true);
    };
    struct Case {
        const char* name;
        bool opened;
        std::function<void(NativeReaderView&)> replace;
    };
    for (const Case& c : {
             Case { "shown, then another article", false, anotherArticle },
             Case { "opened, then another article", true, anotherArticle },
             Case { "shown, then a message", false, [](NativeReaderView& view) { view.showMessage(QStringLiteral("Gone")); } },
             Case { "shown, then the loading skeleton", false, [](NativeReaderView& view) { view.showLoading(); } } }) {
        ShownReader reader;
        DocumentBuilder builder;
        builder.paragraph(longText(5000)).table({ { QStringLiteral("a"), QStringLiteral("b") } });
        if (c.opened)
            ASSERT_TRUE(testing_support::await(reader.view->open(post(1), std::make_shared<const ExtractedArticle>(article(builder.document)), std::nullopt, true))) << c.name;
        else
            reader.view->show(post(1), article(builder.document), std::nullopt, true);
        // Replaced at once: its layout is still under way, and nothing the opening left behind has
        // gone yet.
        const std::vector<QObject*> texts { reader.view->textView()->document(), &reader.view->tables().front().second->renderer().content() };
        std::atomic<int> freed = 0;
        std::atomic<bool> onGUIThread = false;
        for (QObject* text : texts) {
            QObject::connect(text, &QObject::destroyed, [&] {
                if (QThread::currentThread() == qApp->thread())
                    onGUIThread = true;
                ++freed;
            });
        }
        c.replace(*reader.view);
        ASSERT_TRUE(waitUntil([&] { return freed == int(texts.size()); })) << c.name;
        EXPECT_FALSE(onGUIThread) << c.name;
    }
}

namespace {

// A table of `rows` by `columns` cells, each holding one picture "https://cdn.example/r-c.jpg".
ReaderNode pictureTable(int rows, int columns)
{
    std::vector<ReaderNode> rowNodes;
    for (int r = 0; r < rows; ++r) {
        std::vector<ReaderNode> cells;
        for (int c = 0; c < columns; ++c)
            cells.push_back(element("td",
                { element("img", {}, { { QStringLiteral("src"), QStringLiteral("https://cdn.example/%1-%2.jpg").arg(r).arg(c) } }) }));
        rowNodes.push_back(element("tr", std::move(cells)));
    }
    return element("table", { element("tbody", std::move(rowNodes)) });
}

// The sizes of the pictures the loaders answer: tall, wide and square, none 16:9.
QSize pictureSize(const QUrl& url)
{
    static const QSize sizes[] { { 40, 90 }, { 120, 30 }, { 64, 64 } };
    return sizes[qHash(url.path()) % 3];
}

} // namespace

// A table full of pictures is laid out a few times while they come, whether they load, fail or
// arrive all at once, and whether it stands in the first screen or far below, where its pictures
// are asked for only when it comes near. Every cell then has its picture's proportions, and the
// table's space in the article is its height.
TEST(NativeReaderView, ATableOfManyPicturesIsLaidOutAFewTimesWhileTheyArrive)
{
    struct Case {
        const char* name;
        int paragraphsBefore;
        bool fail;
        bool oneTurn;
    };
    for (const Case& c : { Case { "all fail", 1, true, false }, Case { "all load", 1, false, false },
             Case { "in one turn", 1, false, true }, Case { "far below", 40, false, false } }) {
        ShownReader reader({ 800, 600 });
        auto gate = std::make_shared<QTimer>();
        gate->setSingleShot(true);
        gate->start(std::chrono::hours(1));
        auto asked = std::make_shared<int>(0);
        reader.view->loadImage = [c, gate, asked](QUrl url) -> QCoro::Task<QImage> {
            const int order = ++*asked;
            if (c.oneTurn)
                co_await qCoro(gate.get()).waitForTimeout();
            else
                co_await QCoro::sleepFor(std::chrono::milliseconds(order % 40));
            if (c.fail)
                co_return QImage();
            const QSize size = pictureSize(url);
            co_return plainPicture(size.width(), size.height(), Qt::darkMagenta);
        };
        DocumentBuilder builder;
        for (int i = 0; i < c.paragraphsBefore; ++i)
            builder.paragraph(longText(900));
        builder.node(pictureTable(20, 10));
        builder.paragraph(lastWords);
        reader.view->show(post(), article(builder.document), std::nullopt, true);
        ReaderTextView& text = *reader.view->textView();
        ASSERT_EQ(reader.view->tables().size(), 1u) << c.name;
        ReaderTableView& table = *reader.view->tables().front().second;
        int layouts = 0;
        const std::function<void()> resize = table.onContentSizeChanged;
        table.onContentSizeChanged = [&] {
            ++layouts;
            resize();
        };
        ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); })) << c.name;
        if (c.paragraphsBefore > 1) {
            QTest::qWait(50);
            EXPECT_EQ(*asked, 0) << c.name << ": pictures far out of sight were asked for";
        }
        // Read to the end a page at a time: every picture comes near.
        text.setFocus();
        while (text.verticalScrollBar()->value() < text.verticalScrollBar()->maximum()) {
            QTest::keyClick(&text, Qt::Key_PageDown);
            QApplication::processEvents();
        }
        ASSERT_TRUE(waitUntil([&] { return *asked == 200; })) << c.name << " " << *asked;
        gate->start(0);
        const auto& attachments = table.renderer().attachments();
        ASSERT_TRUE(waitUntil([&] {
            return c.fail || std::all_of(attachments.begin(), attachments.end(), [](const ReaderAttachment& a) { return !a.cell->loadedImage.isNull(); });
        })) << c.name;
        QTest::qWait(250);
        EXPECT_LE(layouts, 4) << c.name;

        EXPECT_TRUE(isWhollyLaidOut(*text.document())) << c.name;
        EXPECT_TRUE(isWhollyLaidOut(table.renderer().content())) << c.name;
        for (const ReaderAttachment& attachment : attachments) {
            const QSizeF cell = attachment.cell->displaySize;
            const QSize shown = c.fail ? QSize(16, 9) : pictureSize(*attachment.url);
            EXPECT_NEAR(cell.height() / cell.width(), qreal(shown.height()) / shown.width(), 0.02) << c.name;
            // Its line was laid out for the size it has now: the picture stays inside its block.
            const QTextDocument& cells = table.renderer().content();
            const QRectF block = cells.documentLayout()->blockBoundingRect(cells.findBlock(int(attachment.range.location)));
            const QRectF place = table.textView()->attachmentRect(attachment.range.location);
            EXPECT_GE(place.top(), block.top() - 1) << c.name;
            EXPECT_LE(place.bottom(), block.bottom() + 1) << c.name;
            // And inside the table's width: a picture takes its cell, not the column's insets.
            EXPECT_LE(place.right(), table.textView()->width()) << c.name;
        }
        const ReaderAttachment& space = reader.view->tables().front().first;
        EXPECT_GE(text.attachmentRect(space.range.location).height(), std::ceil(table.renderer().content().size().height())) << c.name;
        EXPECT_EQ(table.textView()->height(), int(std::ceil(table.renderer().content().size().height()))) << c.name;
        if (c.fail)
            continue;
        // The first picture is painted in its cell.
        const ReaderAttachment& first = attachments.front();
        text.scrollToTextY(text.attachmentRect(space.range.location).top());
        QApplication::processEvents();
        const QPoint centre = table.textView()->attachmentRect(first.range.location).center().toPoint();
        EXPECT_TRUE(waitUntil([&] { return table.textView()->grab().toImage().pixelColor(centre) == QColor(Qt::darkMagenta); })) << c.name;
    }
}

// The wheel over a player in a table, and over the player's controls, scrolls the article as it
// does over a player of the article itself.
TEST(NativeReaderView, TheWheelOverAPlayerInATableScrollsTheArticle)
{
    ShownReader reader({ 800, 600 });
    const auto player = [](const char* tag, const char* source) {
        return element("td", { element(tag, {}, { { QStringLiteral("src"), QString::fromLatin1(source) } }) });
    };
    DocumentBuilder builder;
    builder.paragraph(QStringLiteral("Listen and watch."));
    builder.node(element("table", { element("tbody", { element("tr", {
        player("audio", "http://127.0.0.1:9/ferry.mp3"), player("video", "http://127.0.0.1:9/ferry.mp4") }) }) }));
    paragraphs(builder, 20);
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    ReaderTextView& text = *reader.view->textView();
    ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));
    ASSERT_EQ(reader.view->tables().size(), 1u);
    // Made on the next turns, as they are near sight.
    const auto& players = reader.view->tables().front().second->players();
    ASSERT_TRUE(waitUntil([&] { return players.size() == 2; }));
    QScrollBar* bar = text.verticalScrollBar();
    for (const auto& [attachment, view] : players) {
        for (QWidget* target : { view, static_cast<QWidget*>(view->findChild<QSlider*>()) }) {
            ASSERT_NE(target, nullptr);
            bar->setValue(0);
            QApplication::processEvents();
            ASSERT_TRUE(target->isVisible());
            for (int notch = 0; notch < 3; ++notch) {
                const int before = bar->value();
                turnWheel(*target, -1);
                EXPECT_GT(bar->value(), before) << target->metaObject()->className();
            }
        }
    }
}

// Players are made only as they come within a screen of sight, in the text and in its tables:
// an article of many players opens without making those far below, their places in the text
// are kept, and the wheel brings each one to its place as it comes into sight, turning over the
// players as over the text.
TEST(NativeReaderView, PlayersAreMadeAsTheyComeNearSight)
{
    const auto player = [](int i) {
        return element(i % 2 == 0 ? "audio" : "video", {},
            { { QStringLiteral("src"), QStringLiteral("http://127.0.0.1:9/episode-%1.mp4").arg(i) } });
    };
    struct Case {
        const char* name;
        size_t players;
        std::function<void(DocumentBuilder&)> build;
    };
    for (const Case& c : { Case { "in the text", 24,
                               [&](DocumentBuilder& b) {
                                   for (int i = 0; i < 24; ++i) {
                                       b.paragraph(longText(600));
                                       b.node(player(i));
                                   }
                               } },
             Case { "in a table far below", 12, [&](DocumentBuilder& b) {
                       paragraphs(b, 30);
                       std::vector<ReaderNode> rows;
                       for (int r = 0; r < 6; ++r)
                           rows.push_back(element("tr", { element("td", { player(2 * r) }), element("td", { player(2 * r + 1) }) }));
                       b.node(element("table", { element("tbody", std::move(rows)) }));
                       paragraphs(b, 4);
                   } } }) {
        ShownReader reader({ 800, 600 });
        DocumentBuilder builder;
        c.build(builder);
        reader.view->show(post(), article(builder.document), std::nullopt, true);
        ReaderTextView& text = *reader.view->textView();
        QWidget* viewport = text.viewport();
        ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); })) << c.name;
        const auto spaces = [&] {
            std::vector<QRectF> all;
            for (const ReaderAttachment& attachment : reader.view->renderer()->attachments())
                all.push_back(text.attachmentRect(attachment.range.location));
            return all;
        };
        const std::vector<QRectF> spacesAtOpen = spaces();

        // Every player of the article, where its character stands in the viewport and the view
        // made for it, if any.
        struct Placed {
            QRect place;
            QWidget* view;
        };
        const auto placed = [&] {
            std::vector<Placed> all;
            const auto madeFor = [](const auto& made, const ReaderAttachment& attachment) -> QWidget* {
                const auto it = std::find_if(made.begin(), made.end(), [&](const auto& e) { return e.first.range == attachment.range; });
                return it == made.end() ? nullptr : it->second;
            };
            for (const ReaderAttachment& attachment : reader.view->renderer()->attachments()) {
                if (attachment.media)
                    all.push_back({ text.toViewport(text.attachmentRect(attachment.range.location)).toAlignedRect(),
                        madeFor(reader.view->players(), attachment) });
            }
            for (const auto& [space, table] : reader.view->tables()) {
                for (const ReaderAttachment& attachment : table->renderer().attachments()) {
                    const QRectF cell = table->textView()->attachmentRect(attachment.range.location);
                    const QRect place = table->isVisible() && !cell.isNull()
                        ? cell.toAlignedRect().translated(table->textView()->mapTo(viewport, QPoint()))
                        : QRect();
                    all.push_back({ place, madeFor(table->players(), attachment) });
                }
            }
            return all;
        };
        const auto madeCount = [&] { return viewport->findChildren<MediaPlayerView*>().size(); };
        // What is in sight is made within a few turns: it stands at its place.
        const auto inSightStandInPlace = [&] {
            for (const Placed& p : placed()) {
                if (p.place.intersects(viewport->rect())
                    && (!p.view || !p.view->isVisible() || QRect(p.view->mapTo(viewport, QPoint()), p.view->size()) != p.place))
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(waitUntil(inSightStandInPlace)) << c.name;
        // Those within a screen of sight are made; however long the opening is then left
        // alone, nothing farther out of sight is.
        const QRect nearSight = viewport->rect().adjusted(-viewport->width(), -viewport->height(), viewport->width(), viewport->height());
        const std::vector<Placed> opened = placed();
        ASSERT_EQ(opened.size(), c.players) << c.name;
        const qsizetype near = std::count_if(opened.begin(), opened.end(), [&](const Placed& p) { return p.place.intersects(nearSight); });
        ASSERT_TRUE(waitUntil([&] { return madeCount() >= near; })) << c.name;
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 300)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        for (const Placed& p : placed())
            EXPECT_TRUE(!p.view || p.place.intersects(nearSight)) << c.name;
        EXPECT_EQ(madeCount(), near) << c.name;
        EXPECT_LT(madeCount(), qsizetype(opened.size())) << c.name;
        EXPECT_GT(text.document()->size().height(), 3 * viewport->height()) << c.name;

        // The wheel, over whatever stands in the middle of the viewport (a player too), scrolls
        // to the end; each player coming into sight stands at its place.
        QScrollBar* bar = text.verticalScrollBar();
        while (bar->value() < bar->maximum()) {
            const int before = bar->value();
            QWidget* under = viewport->childAt(viewport->rect().center());
            turnWheel(under ? *under : *viewport, -1);
            ASSERT_GT(bar->value(), before) << c.name << " " << (under ? under->metaObject()->className() : "text");
            ASSERT_TRUE(waitUntil(inSightStandInPlace)) << c.name << " at " << bar->value();
        }
        EXPECT_EQ(madeCount(), qsizetype(opened.size())) << c.name;
        // The spaces kept for them were the players' own: nothing moved when they came.
        EXPECT_EQ(spaces(), spacesAtOpen) << c.name;
    }
}

// A table far wider than the column shows its rows, the first of them painted where they stand,
// and takes the height of those rows in the article, however many columns it has.
TEST(NativeReaderView, AWideTableShowsItsRowsInTheirOwnHeight)
{
    for (const int columns : { 100, 150, 400 }) {
        ShownReader reader({ 800, 600 });
        std::vector<QStringList> rows;
        for (int r = 0; r < 12; ++r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << QStringLiteral("r%1c%2").arg(r).arg(c);
            rows.push_back(cells);
        }
        DocumentBuilder builder;
        builder.paragraph(QStringLiteral("Every stop of the line.")).table(rows).paragraph(lastWords);
        reader.view->show(post(), article(builder.document), std::nullopt, true);
        ReaderTextView& text = *reader.view->textView();
        ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); })) << columns;
        ASSERT_EQ(reader.view->tables().size(), 1u);
        const auto& [attachment, table] = reader.view->tables().front();
        const QTextDocument& cells = table->renderer().content();
        ASSERT_TRUE(isWhollyLaidOut(cells)) << columns;
        const QTextTable* grid = qobject_cast<QTextTable*>(cells.rootFrame()->childFrames().front());
        ASSERT_NE(grid, nullptr);
        // The rows' height: from the table's top to the bottom of its last row's first cell.
        const QTextBlock lastCell = grid->cellAt(grid->rows() - 1, 0).firstCursorPosition().block();
        const qreal rowsHeight = cells.documentLayout()->blockBoundingRect(lastCell).bottom() + 7;
        EXPECT_NEAR(table->textView()->height(), rowsHeight, 24) << columns;
        EXPECT_LT(table->textView()->height(), 50 * grid->rows()) << columns;
        const QRectF space = text.attachmentRect(attachment.range.location);
        EXPECT_LE(space.height(), table->textView()->height() + 80) << columns;

        // Each row's first cell is painted in the table's view.
        text.scrollToTextY(space.top());
        QApplication::processEvents();
        const QImage shown = table->grab().toImage();
        for (int r = 0; r < grid->rows(); ++r) {
            const TextRange first { grid->cellAt(r, 0).firstPosition(), 3 };
            const QRect glyphs = table->textView()->textRects({ first }).front().toAlignedRect();
            if (glyphs.bottom() >= table->viewport()->height())
                break;
            const QRgb background = shown.pixel(glyphs.left() - 2, glyphs.center().y());
            int inked = 0;
            for (int x = glyphs.left(); x < glyphs.right(); ++x)
                inked += shown.pixel(x, glyphs.center().y()) != background;
            EXPECT_GT(inked, 2) << columns << " row " << r;
        }
    }
}

// Over a table wider than the column the wheel scrolls the article; with Shift it turns the
// table sideways, both ways, by a step rather than a page, and the article stands still.
TEST(NativeReaderView, TheWheelWithShiftTurnsAWideTableSideways)
{
    ShownReader reader({ 800, 600 });
    std::vector<QStringList> rows;
    for (int r = 0; r < 6; ++r) {
        QStringList cells;
        for (int c = 0; c < 40; ++c)
            cells << QStringLiteral("r%1c%2").arg(r).arg(c);
        rows.push_back(cells);
    }
    DocumentBuilder builder;
    builder.paragraph(QStringLiteral("The timetable.")).table(rows);
    paragraphs(builder, 12);
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    ReaderTextView& text = *reader.view->textView();
    ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));
    ReaderTableView& table = *reader.view->tables().front().second;
    QWidget& cells = *table.textView()->viewport();
    ASSERT_TRUE(cells.isVisible());
    QScrollBar* sideways = table.horizontalScrollBar();
    QScrollBar* down = text.verticalScrollBar();
    ASSERT_GT(sideways->maximum(), sideways->pageStep());

    turnWheel(cells, -1, Qt::ShiftModifier);
    EXPECT_GT(sideways->value(), 0);
    EXPECT_LT(sideways->value(), sideways->pageStep());
    EXPECT_EQ(down->value(), 0);
    turnWheel(cells, 1, Qt::ShiftModifier);
    EXPECT_EQ(sideways->value(), 0);

    // At the far end the wheel stops with the table; the article does not jump a page.
    for (int turn = 0; turn < 500 && sideways->value() < sideways->maximum(); ++turn)
        turnWheel(cells, -1, Qt::ShiftModifier);
    ASSERT_EQ(sideways->value(), sideways->maximum());
    turnWheel(cells, -1, Qt::ShiftModifier);
    EXPECT_EQ(down->value(), 0);
    sideways->setValue(0);

    turnWheel(cells, -1);
    EXPECT_GT(down->value(), 0);
    EXPECT_EQ(sideways->value(), 0);
}

// In a narrow window, a table wider than the column and taller than the window offers its
// sideways scroll bar at the bottom of the rows in sight, and moving it scrolls the table.
TEST(NativeReaderView, ATallWideTablesSidewaysBarStandsUnderTheRowsInSight)
{
    ShownReader reader({ 420, 500 });
    std::vector<QStringList> rows;
    for (int r = 0; r < 60; ++r) {
        QStringList cells;
        for (int c = 0; c < 12; ++c)
            cells << QStringLiteral("r%1c%2").arg(r).arg(c);
        rows.push_back(cells);
    }
    DocumentBuilder builder;
    builder.paragraph(QStringLiteral("The timetable.")).table(rows);
    paragraphs(builder, 6);
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    ReaderTextView& text = *reader.view->textView();
    ASSERT_TRUE(waitUntil([&] { return isWhollyLaidOut(*text.document()); }));
    const auto& [attachment, table] = reader.view->tables().front();
    const QRectF space = text.attachmentRect(attachment.range.location);
    ASSERT_GT(space.height(), 3 * text.viewport()->height());
    for (const qreal place : { space.top() + space.height() / 3, space.bottom() - text.viewport()->height() / 2.0 }) {
        text.scrollToTextY(place);
        QApplication::processEvents();
        QScrollBar* bar = nullptr;
        for (QScrollBar* candidate : table->findChildren<QScrollBar*>()) {
            if (candidate->orientation() == Qt::Horizontal && candidate->isVisible())
                bar = candidate;
        }
        ASSERT_NE(bar, nullptr) << place;
        const QRect inViewport(bar->mapTo(text.viewport(), QPoint()), bar->size());
        EXPECT_TRUE(text.viewport()->rect().contains(inViewport)) << place;
        EXPECT_NEAR(inViewport.bottom(), std::min(table->geometry().bottom(), text.viewport()->rect().bottom()), 1) << place;
        const int before = table->horizontalScrollBar()->value();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - bar->height() - 4, bar->height() / 2));
        EXPECT_GT(table->horizontalScrollBar()->value(), before) << place;
        table->horizontalScrollBar()->setValue(0);
    }
}

namespace {

// The text's warm-up lays its sample out off screen: the view goes on showing what it showed,
// and the article opened next is the one that shows.
TEST(NativeReaderView, TheTextsWarmUpShowsNothingOfItsSample)
{
    ShownReader reader({ 800, 600 });
    reader.view->showMessage(QStringLiteral("Select a post to read it here."));
    ASSERT_TRUE(waitUntil([&] { return reader.view->isVisible(); }));
    const QImage before = reader.view->grab().toImage();

    testing_support::await(reader.view->warmUpText());
    EXPECT_FALSE(reader.view->textView()->isVisible());
    EXPECT_TRUE(reader.view->textView()->document()->isEmpty());
    EXPECT_EQ(reader.view->grab().toImage(), before);

    DocumentBuilder builder;
    builder.paragraph(QStringLiteral("The tide comes in over the quay."));
    reader.view->show(post(), article(builder.document), std::nullopt, true);
    EXPECT_TRUE(reader.view->textView()->isVisible());
    const QString shown = reader.view->textView()->document()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("The tide comes in"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Boats come in"))) << shown.toStdString();
}

} // namespace
