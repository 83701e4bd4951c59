/*
 * Exercises the channel sheet in its two uses: filling in a channel to create or edit, and
 * searching for a public one to subscribe to. open() builds the sheet on a fake API with two
 * callbacks that record into `subscribed` and `saved`; passing a channel selects editing. A
 * successful action closes the sheet, so tests wait for it to disappear, while a failed save is
 * awaited through isBusy(). `saveTime` and `saveFails` control how long a save lasts and how it
 * ends, and are set before the save begins.
 */
#include "Networking/APIError.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "UI/Subscriptions/ChannelDescriptionEditor.h"
#include "UI/Subscriptions/ChannelSheetController.h"
#include "UI/Subscriptions/SubscriptionLabel.h"
#include "UI/Subscriptions/SubscriptionResultsView.h"
#include "UI/Subscriptions/SubscriptionTextField.h"
#include "support/Await.h"
#include "support/FakeSubscriptionAPI.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoro/QCoroTimer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using testing_support::FakeSubscriptionAPI;
using testing_support::returning;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// Results differ in id and in the subscribed flag, which decides whether activating the row does
// anything. The name follows from the id: 2 gives "Public 2".
ChannelSearchResult found(qint64 id, bool subscribed)
{
    ChannelSearchResult result;
    result.channel.id = id;
    result.channel.name = QStringLiteral("Public %1").arg(id);
    result.channel.isSubscribed = subscribed;
    result.channel.ownerUsername = QStringLiteral("ada");
    result.feedCount = 1;
    return result;
}

// One call of the save callback. `channel` is empty when a channel is created and holds the edited
// one otherwise.
struct Saved {
    std::optional<Channel> channel;
    QString name;
    QString description;
    bool isPublic;
};

class ChannelSheet : public ::testing::Test {
protected:
    void open(std::optional<Channel> editing = std::nullopt)
    {
        sheet = std::make_unique<ChannelSheetController>(
            std::move(editing), &api,
            [this](Channel channel) -> QCoro::Task<void> {
                subscribed.push_back(channel.id);
                co_return;
            },
            [this](std::optional<Channel> channel, QString name, QString description, bool isPublic) -> QCoro::Task<void> {
                // Recorded before the pause, so a save that is still running or fails later is
                // counted too.
                saved.push_back({ std::move(channel), name, description, isPublic });
                // Holds the save open for `saveTime`, which gives a test the chance to act on a
                // busy sheet.
                co_await QCoro::sleepFor(saveTime);
                if (saveFails)
                    throw APIError::http(422, QString());
            });
        sheet->show();
    }

    // Declared before the sheet, which is given a pointer to it, so that it is destroyed after the
    // sheet.
    FakeSubscriptionAPI api;
    std::unique_ptr<ChannelSheetController> sheet;
    std::vector<qint64> subscribed;
    std::vector<Saved> saved;
    std::chrono::milliseconds saveTime = 0ms;
    bool saveFails = false;
};

// The form's captions share a column as wide as the longest of them needs: none is cut short
// or covered by the field beside it, and they end at one edge.
TEST_F(ChannelSheet, TheFormsCaptionsAreShownWhole)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    const int fields = sheet->nameField()->x();
    // Both fields start at the same x, so one number serves as the limit for the captions.
    ASSERT_EQ(sheet->descriptionEditor()->x(), fields);
    QStringList captions;
    std::set<int> rightEdges;
    for (const SubscriptionLabel* label : sheet->findChildren<SubscriptionLabel*>()) {
        // Right alignment tells the captions from the sheet's other labels.
        if (label->alignment().testFlag(Qt::AlignRight)) {
            captions << label->fullText();
            // A label that had been shortened would show less than its full text.
            EXPECT_EQ(label->text(), label->fullText());
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->fullText())) << label->fullText().toStdString();
            EXPECT_LT(label->geometry().right(), fields) << label->fullText().toStdString();
            rightEdges.insert(label->geometry().right());
        }
    }
    // The set keeps one entry for equal edges, so a size of 1 means that the captions end at the
    // same pixel.
    EXPECT_EQ(rightEdges.size(), 1u);
    EXPECT_EQ(captions, (QStringList {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("Sharing")}));
}

// The two tabs share the form's width equally, and all of each answers a click.
TEST_F(ChannelSheet, TheTabsAreEquallyWideAcrossTheForm)
{
    open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    SegmentedControl* tabs = sheet->tabs();
    ASSERT_EQ(tabs->count(), 2);
    QAbstractButton* create = tabs->segment(0);
    QAbstractButton* subscribe = tabs->segment(1);
    // An odd width cannot be halved: 401 pixels make 200 and 201.
    EXPECT_NEAR(create->width(), subscribe->width(), 1);
    EXPECT_EQ(create->x(), 0);
    // QRect::right() is x + width - 1, so in a bar 400 wide the last segment ends at 399.
    EXPECT_EQ(subscribe->geometry().right(), tabs->width() - 1);
    // The form's column: the sheet less its margins of 24 on either side.
    EXPECT_EQ(tabs->mapTo(sheet.get(), QPoint()).x(), 24);
    EXPECT_EQ(tabs->width(), sheet->width() - 48);

    // The click lands 4 pixels from the outer edge, far from the caption, to show that the whole
    // segment takes it.
    QTest::mouseClick(subscribe, Qt::LeftButton, {}, QPoint(subscribe->width() - 4, subscribe->height() / 2));
    EXPECT_EQ(tabs->selectedSegment(), 1);
    EXPECT_TRUE(sheet->searchField()->isVisibleTo(sheet.get()));
    QTest::mouseClick(create, Qt::LeftButton, {}, QPoint(4, create->height() / 2));
    EXPECT_EQ(tabs->selectedSegment(), 0);
}

TEST_F(ChannelSheet, CreatesAChannelOnceItHasAName)
{
    open();
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    // Spaces and a line break do not count as a name, so the button has to stay disabled.
    sheet->nameField()->setText(QStringLiteral("  \n "));
    EXPECT_FALSE(sheet->confirmButton()->isEnabled()) << "a blank name";
    sheet->nameField()->setText(QStringLiteral("  Morning  "));
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    // The switch changes both the button's caption and the privacy text, which are checked before
    // anything is saved.
    sheet->publicSwitch()->setChecked(true);
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Create public channel"));
    EXPECT_EQ(sheet->privacyText(), QStringLiteral("Anyone can find and subscribe to this channel."));
    sheet->descriptionEditor()->setPlainText(QStringLiteral(" Coffee reads \n"));
    sheet->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0].channel);
    // The name and the description reach the callback without the blanks and the line break around
    // them.
    EXPECT_EQ(saved[0].name, QStringLiteral("Morning"));
    EXPECT_EQ(saved[0].description, QStringLiteral("Coffee reads"));
    EXPECT_TRUE(saved[0].isPublic);
}

TEST_F(ChannelSheet, EditingFillsTheFormAndABusySaveRefusesToClose)
{
    Channel channel;
    channel.id = 5;
    channel.name = QStringLiteral("Mine");
    channel.isPublic = true;
    // The save lasts 100 ms and then fails, so this one run covers both the busy sheet and the
    // sheet after a failure.
    saveTime = 100ms;
    saveFails = true;
    open(channel);
    EXPECT_FALSE(sheet->tabs()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Mine"));
    EXPECT_TRUE(sheet->descriptionEditor()->toPlainText().isEmpty());
    sheet->publicSwitch()->setChecked(false);
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Save"));
    sheet->confirm();
    EXPECT_TRUE(sheet->isBusy());
    // Closing is tried in two ways, by the call and by the Escape key, and both are refused while
    // the save runs.
    sheet->reject();
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible()) << "closing waits for the save";
    ASSERT_TRUE(waitUntil([&] { return !sheet->isBusy(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->errorText().isEmpty());
    // After a failure the button works again, so the user can retry with the form still filled in.
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].channel->id, 5);
    // With no save running the same call closes the sheet at once.
    sheet->reject();
    EXPECT_FALSE(sheet->isVisible());
}

// Every part of the sheet, used or not in its mode, is the sheet's, and goes with it.
TEST_F(ChannelSheet, OwnsEveryPartInEitherMode)
{
    for (const bool editing : { false, true }) {
        SCOPED_TRACE(editing ? "editing" : "creating");
        // A default channel is enough for editing, since it is the presence of a channel that
        // selects the mode and not its content.
        open(editing ? std::optional<Channel>(Channel {}) : std::nullopt);
        const QWidget* parts[] = { sheet->nameField(), sheet->descriptionEditor(), sheet->publicSwitch(), sheet->tabs(),
            sheet->searchField(), sheet->results(), sheet->confirmButton(), sheet->cancelButton() };
        // Qt deletes a widget's children with it. A part outside the sheet's tree would not be
        // covered by that, even if the mode does not show it.
        for (const QWidget* part : parts)
            EXPECT_TRUE(sheet->isAncestorOf(part)) << part->metaObject()->className();
    }
}

TEST_F(ChannelSheet, SubscribesToAPublicChannelFoundBySearch)
{
    api.searchChannelsCall.answer = returning(std::vector<ChannelSearchResult> { found(1, true), found(2, false) });
    open();
    sheet->selectTab(true);
    // The search tab starts a search with the empty text and says so before an answer is in.
    EXPECT_EQ(sheet->results()->statusText(), QStringLiteral("Searching channels…"));
    EXPECT_FALSE(sheet->confirmButton()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->cancelButton()->text(), QStringLiteral("Close"));
    sheet->searchField()->setText(QStringLiteral("pu"));
    sheet->searchField()->setText(QStringLiteral("pub"));
    ASSERT_TRUE(waitUntil([&] { return !sheet->results()->rows().empty(); }));
    // The count also covers the search begun by opening the tab, which typing has replaced before
    // it was sent.
    ASSERT_EQ(api.searchChannelsCall.calls.size(), 1u) << "one search, for the last text";
    EXPECT_EQ(std::get<0>(api.searchChannelsCall.calls[0]), QStringLiteral("pub"));
    // Row 0 is already subscribed, so activating it calls nothing and leaves the sheet open for
    // row 1.
    sheet->results()->activate(0);
    EXPECT_TRUE(subscribed.empty()) << "already subscribed";
    sheet->results()->activate(1);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isVisible(); }));
    EXPECT_EQ(subscribed, std::vector<qint64> { 2 });
}

TEST_F(ChannelSheet, SwitchingBackToCreateDropsTheRunningSearch)
{
    api.searchChannelsCall.answer = returning(std::vector<ChannelSearchResult> { found(2, false) });
    open();
    sheet->selectTab(true);
    sheet->selectTab(false);
    EXPECT_EQ(sheet->confirmButton()->text(), QStringLiteral("Create channel"));
    // Typed while the create tab is in front. The text is kept, and the search for it goes out
    // once the search tab is back.
    sheet->searchField()->setText(QStringLiteral("first"));
    sheet->selectTab(true);
    ASSERT_TRUE(waitUntil([&] { return !sheet->results()->rows().empty(); }));
    ASSERT_EQ(api.searchChannelsCall.calls.size(), 1u) << "the searches begun before the switch were dropped";
    EXPECT_EQ(std::get<0>(api.searchChannelsCall.calls[0]), QStringLiteral("first"));
}

} // namespace
