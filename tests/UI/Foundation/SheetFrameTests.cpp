/*
 * Measures in pixels where SheetFrame puts a sheet's title, subtitle, body, error line and
 * buttons. BareSheet builds a minimal dialog from known widgets, so that each gap can be computed
 * from the metrics handed in. The SheetFrames fixture opens the application's own sheets over fake
 * services and finds title and button by size and place, with titleOf and lastButtonOf. Positions
 * go through inWindow, which puts widgets at different depths into the same coordinates. After
 * showing or hiding a part, the layout must be settled before anything is measured.
 */
#include "State/AppStateFixture.h"

#include "UI/Accounts/ConnectedAccountSheetController.h"
#include "UI/Accounts/NewsletterSettingsSheetController.h"
#include "UI/Foundation/SheetEdge.h"
#include "UI/Foundation/SheetFrame.h"
#include "UI/Reader/HighlightNoteController.h"
#include "UI/Subscriptions/AddFeedSheetController.h"
#include "UI/Subscriptions/ChannelSheetController.h"
#include "UI/Subscriptions/OPMLImportSheetController.h"
#include "support/FakeConnectedAccountsAPI.h"
#include "support/FakeOPMLImportAPI.h"
#include "support/FakeSubscriptionAPI.h"

#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

using testing_support::returning;

// Where `widget` lies in its window.
QRect inWindow(const QWidget* widget)
{
    // QRect's right() and bottom() are the last pixel inside, not the one after it, which is why
    // the checks below add or subtract 1.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// A bare sheet: a body of a fixed size, an error line, one button.
struct BareSheet {
    // Uses EXPECT for the wait because a fatal assertion returns from its function with a
    // value-less return statement, which gtest does not support in a constructor.
    explicit BareSheet(const SheetFrame::Metrics& metrics)
    {
        body->setFixedSize(300, 100);
        // Showing the dialog also shows its children, except those hidden explicitly, so this
        // keeps the error line out of the first layout.
        error->hide();
        new SheetFrame(&dialog, { .title = title, .subtitle = subtitle, .body = body, .error = error, .buttons = { button } },
            metrics);
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    void settle()
    {
        // A change of what is shown is laid out on the next turn.
        QTest::qWait(0);
        // Works out a layout that is still marked as changed, so geometry read after this is
        // current.
        dialog.layout()->activate();
    }

    QDialog dialog;
    // These widgets start without a parent. Once the frame has placed them in the dialog it owns
    // them, so the struct deletes none of them itself.
    QLabel* title = new QLabel(QStringLiteral("Title"));
    QLabel* subtitle = new QLabel(QStringLiteral("Subtitle"));
    QWidget* body = new QWidget;
    QLabel* error = new QLabel(QStringLiteral("Something went wrong."));
    QPushButton* button = new QPushButton(QStringLiteral("Close"));
};

TEST(SheetFrame, AHiddenErrorLineTakesNoRoomAndAShownOneSitsBetweenBodyAndButtons)
{
    const struct {
        const char* name;
        SheetFrame::Metrics metrics;
    } cases[] = {
        { "grown to its content", { .width = 400 } },
        { "ruled, with other gaps", { .width = 400, .underTitle = 14, .aboveBody = 24, .aboveError = 14, .aboveButtons = 14, .bottomMargin = 24, .ruled = true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetFrame::Metrics& m = c.metrics;
        // What a ruled sheet adds between content and buttons: a second gap of the same size and 2
        // pixels for the rule. With aboveButtons at 14 that is 16, so the button starts 14 + 16 =
        // 30 below the body.
        const int rule = m.ruled ? m.aboveButtons + 2 : 0;
        BareSheet sheet(m);
        const SheetEdge* edge = sheet.dialog.findChild<SheetEdge*>();
        ASSERT_TRUE(edge) << "the edge is drawn in the dark";
        EXPECT_EQ(edge->geometry(), sheet.dialog.rect());
        EXPECT_EQ(inWindow(sheet.title).topLeft(), QPoint(SheetFrame::sideMargin, SheetFrame::sideMargin));
        // If the title's last row is 43 and underTitle is 14, the subtitle starts at 43 + 1 + 14 =
        // 58. The checks of the other gaps count the same way.
        EXPECT_EQ(inWindow(sheet.subtitle).top(), inWindow(sheet.title).bottom() + 1 + m.underTitle);
        EXPECT_EQ(inWindow(sheet.body).top(), inWindow(sheet.subtitle).bottom() + 1 + m.aboveBody);
        EXPECT_EQ(sheet.dialog.width(), m.width);
        EXPECT_EQ(inWindow(sheet.button).right(), m.width - SheetFrame::sideMargin - 1);
        EXPECT_EQ(inWindow(sheet.button).bottom(), sheet.dialog.height() - m.bottomMargin - 1);
        EXPECT_NEAR(inWindow(sheet.button).top(), inWindow(sheet.body).bottom() + 1 + m.aboveButtons + rule, 1)
            << "no room is kept for the hidden error line";

        sheet.error->show();
        sheet.settle();
        EXPECT_EQ(inWindow(sheet.error).top(), inWindow(sheet.body).bottom() + 1 + m.aboveError);
        EXPECT_NEAR(inWindow(sheet.button).top(), inWindow(sheet.error).bottom() + 1 + m.aboveButtons + rule, 1);
        // Measured from the dialog's new height: the error line pushed the button down, and the
        // dialog had to grow by as much to keep the margin under it.
        EXPECT_EQ(inWindow(sheet.button).bottom(), sheet.dialog.height() - m.bottomMargin - 1) << "the sheet grew";

        // The subtitle's own gap must go with it: the body then follows the title by aboveBody
        // alone, without underTitle.
        sheet.subtitle->hide();
        sheet.settle();
        EXPECT_EQ(inWindow(sheet.body).top(), inWindow(sheet.title).bottom() + 1 + m.aboveBody);
    }
}

TEST(SheetFrame, AFixedHeightSheetKeepsItsSizeAndPutsTheButtonsAtItsFoot)
{
    // The body is only 100 tall, so a fixed height leaves slack. The button must sit below that
    // slack, with its last row at 420 - 20 - 1 = 399, where 20 is the bottom margin when none is
    // given.
    BareSheet sheet({ .width = 480, .height = 420 });
    EXPECT_EQ(sheet.dialog.size(), QSize(480, 420));
    EXPECT_EQ(inWindow(sheet.button).bottom(), 420 - 20 - 1);
    // The error line has to be taken out of the slack: neither the dialog's size nor the button's
    // place may change.
    sheet.error->show();
    sheet.settle();
    EXPECT_EQ(sheet.dialog.size(), QSize(480, 420));
    EXPECT_EQ(inWindow(sheet.button).bottom(), 420 - 20 - 1);
}

class SheetFrames : public state_testing::AppStateTest {
protected:
    SheetFrames()
    {
        // Answers are in place before any sheet is made, so a sheet that asks as soon as it is
        // created or shown gets one.
        subscriptionAPI.channelsCall.answer = returning(std::vector<Channel> {});
        subscriptionAPI.feedPrivacyPatternsCall.answer = returning(FeedPrivacyPatterns {});
        subscriptionAPI.availableFeedsCall.answer = returning(std::vector<Feed> {});
        OPMLPreview preview;
        preview.filename = QStringLiteral("feeds.opml");
        opmlAPI.previewCall.answer = returning(preview);
    }

    testing_support::FakeSubscriptionAPI subscriptionAPI;
    testing_support::FakeOPMLImportAPI opmlAPI;
    testing_support::FakeConnectedAccountsAPI accountsAPI;
};

// The title of `sheet`: its biggest visible text.
QWidget* titleOf(const QWidget& sheet)
{
    QWidget* title = nullptr;
    for (QLabel* label : sheet.findChildren<QLabel*>()) {
        // QFontInfo gives the size in pixels even for a font set in points, where QFont itself
        // would report -1. Among labels of equal size the first found stays; with no visible text
        // the result is null.
        if (label->isVisible() && !label->text().isEmpty()
            && (!title || QFontInfo(label->font()).pixelSize() > QFontInfo(title->font()).pixelSize()))
            title = label;
    }
    return title;
}

// The rightmost visible button of `sheet`'s bottom row.
QPushButton* lastButtonOf(const QWidget& sheet)
{
    QPushButton* last = nullptr;
    for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        const QRect place = inWindow(button);
        // The lowest bottom edge wins, and the right edge decides only between equals. Of two
        // buttons ending at row 399, with right edges at 300 and 459, the second is taken; one
        // inside the body that ends at row 200 loses to both.
        if (!last || place.bottom() > inWindow(last).bottom()
            || (place.bottom() == inWindow(last).bottom() && place.right() > inWindow(last).right()))
            last = button;
    }
    return last;
}

TEST_F(SheetFrames, EverySheetPutsItsTitleAndButtonsAtTheSameInsets)
{
    Feed newsletter;
    newsletter.id = 18;
    newsletter.title = QStringLiteral("Field Notes");
    newsletter.isNewsletter = true;
    HighlightSelection selection;
    selection.quote = QStringLiteral("A passage worth keeping.");
    // Rows without a `body` are checked for the insets of title and button only. The casts in the
    // others hold because the same row's `make` built that type.
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
        int bottomMargin;
        // The body of a sheet that grows with it, above its buttons while no error shows.
        std::function<QWidget*(QWidget&)> body = nullptr;
    } cases[] = {
        { "add feed", [&] { return std::make_unique<AddFeedSheetController>(1, &subscriptionAPI); }, 20 },
        { "channel", [&] { return std::make_unique<ChannelSheetController>(std::nullopt, &subscriptionAPI); }, 20 },
        { "OPML import",
            [&] {
                return std::make_unique<OPMLImportSheetController>(
                    OPMLUpload { "<opml/>", QStringLiteral("feeds.opml"), QStringLiteral("b") }, &opmlAPI);
            },
            20, [](QWidget& sheet) { return static_cast<OPMLImportSheetController&>(sheet).body(); } },
        { "connect account",
            [&] {
                return std::make_unique<ConnectedAccountSheetController>(
                    ConnectedAccountSheetController::Mode::add(ConnectedAccountProvider::freshrss), &accountsAPI);
            },
            20, [](QWidget& sheet) { return static_cast<ConnectedAccountSheetController&>(sheet).body(); } },
        { "newsletter", [&] { return std::make_unique<NewsletterSettingsSheetController>(newsletter, api.get()); }, 20 },
        { "note",
            [&] {
                return std::make_unique<HighlightNoteController>(selection, [](QString) -> QCoro::Task<void> { co_return; });
            },
            24 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> sheet = c.make();
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        state_testing::settle();
        const QWidget* title = titleOf(*sheet);
        ASSERT_TRUE(title);
        // The connect sheet's title follows the provider's icon.
        EXPECT_EQ(inWindow(title).top(), SheetFrame::sideMargin);
        EXPECT_GE(inWindow(title).left(), SheetFrame::sideMargin);
        const QPushButton* last = lastButtonOf(*sheet);
        ASSERT_TRUE(last);
        EXPECT_EQ(inWindow(last).right(), sheet->width() - SheetFrame::sideMargin - 1) << last->text().toStdString();
        EXPECT_EQ(inWindow(last).bottom(), sheet->height() - c.bottomMargin - 1) << last->text().toStdString();
        if (c.body) {
            // A body whose last row is 299 puts the button's first row at 299 + 1 + 24 = 324. A
            // gap kept for the hidden error line would push it lower.
            EXPECT_EQ(inWindow(last).top(), inWindow(c.body(*sheet)).bottom() + 1 + 24) << "no room for the hidden error line";
        }
    }
}

} // namespace
