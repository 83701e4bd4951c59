/*
 * Runs the add-feed sheet against a fake API and follows a typed address from validation to the
 * recorded add. SetUp prepares the answers for channels, privacy patterns and catalogue, and
 * open() builds the sheet with a callback that writes to `added`. Tests then type, wait for the
 * validation, confirm or activate a row, and look at the rows, the error text and `added`. An
 * answer has to be set before the step that asks for it, and what a coroutine brings about is
 * checked after waitUntil.
 */
#include "Networking/APIError.h"
#include "UI/Subscriptions/AddFeedSheetController.h"
#include "UI/Subscriptions/SubscriptionResultsView.h"
#include "support/Await.h"
#include "support/FakeSubscriptionAPI.h"

#include <QComboBox>
#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::FakeSubscriptionAPI;
using testing_support::returning;
using testing_support::throwing;
using testing_support::waitUntil;
using namespace std::chrono_literals;

namespace {

// The ownership flag is what the channel pop-up selects by, so it is the one property a caller can
// vary. The name follows from the id: 3 gives "Channel 3".
Channel ownedChannel(qint64 id, bool owned = true)
{
    Channel channel;
    channel.id = id;
    channel.name = QStringLiteral("Channel %1").arg(id);
    channel.isOwner = owned;
    return channel;
}

Feed catalogFeed(const QString& title, const QString& url)
{
    Feed feed;
    feed.title = title;
    feed.url = url;
    return feed;
}

// With `token` as the one credential parameter, an address ending in `?token=abc` counts as
// private, while the other addresses used here stay public.
FeedPrivacyPatterns patterns()
{
    FeedPrivacyPatterns value;
    value.credentialParameters = { QStringLiteral("token") };
    return value;
}

// `found` and `error` may be left out, so validation(true, "html") stands for a page that loads
// well but has no feeds to offer.
FeedValidation validation(bool valid, std::optional<QString> type, std::vector<FeedValidation::Discovered> found = {},
    std::optional<QString> error = std::nullopt)
{
    FeedValidation value;
    value.isValid = valid;
    value.feedType = std::move(type);
    value.discoveredFeeds = std::move(found);
    value.error = std::move(error);
    return value;
}

// One call of the add callback, held by value so that it can be checked after the call has ended.
struct Added {
    QString url;
    qint64 channelID;
    bool isPrivate;
};

class AddFeedSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The channel that is not owned comes first on purpose. Once it is filtered out, channels
        // 1 and 3 are left at indexes 0 and 1, so a missing filter would shift both the count and
        // the selection.
        api.channelsCall.answer = returning(std::vector<Channel> { ownedChannel(2, false), ownedChannel(1), ownedChannel(3) });
        api.feedPrivacyPatternsCall.answer = returning(patterns());
        // The two titles share no word, so typing "Soup" leaves exactly one row.
        api.availableFeedsCall.answer = returning(std::vector<Feed> {
            catalogFeed(QStringLiteral("Lantern Journal"), QStringLiteral("https://lantern.example/feed")),
            catalogFeed(QStringLiteral("Soup Weekly"), QStringLiteral("https://soup.example/rss")) });
    }

    // Shows a new sheet and returns once its catalogue is in. It returns void because the ASSERT
    // macros leave the enclosing function with a plain return. Calling it again replaces the
    // former sheet, but `api` and `added` keep what they hold.
    void open(std::optional<qint64> channelID = 1)
    {
        sheet = std::make_unique<AddFeedSheetController>(channelID, &api,
            [this](QString url, qint64 channel, bool isPrivate) -> QCoro::Task<void> {
                // The call is recorded before a failure is thrown, so a failed add still leaves
                // its entry in `added`.
                added.push_back({ url, channel, isPrivate });
                // Read when the callback runs, not when the sheet is built.
                if (addFailure)
                    throw *addFailure;
                co_return;
            });
        sheet->show();
        // The recorded call shows that the catalogue was asked for, and the cleared loading flag
        // that the answer has been taken up.
        ASSERT_TRUE(waitUntil([&] { return !api.availableFeedsCall.calls.empty() && !sheet->results()->isLoading(); }));
    }

    // Types `text` and waits for its validation to be answered.
    void typeAndValidate(const QString& text)
    {
        sheet->searchField()->setText(text);
        // Text that is no address starts no validation, so for search words this wait is over at
        // once.
        ASSERT_TRUE(waitUntil([&] { return !sheet->isValidating(); }));
    }

    QStringList rowTitles() const
    {
        QStringList titles;
        for (const auto& row : sheet->results()->rows())
            titles.append(row.title);
        return titles;
    }

    // The sheet is given a pointer to `api`. Members are destroyed in reverse order, so `api`
    // stands first in order to outlive the sheet.
    FakeSubscriptionAPI api;
    std::unique_ptr<AddFeedSheetController> sheet;
    std::vector<Added> added;
    std::optional<APIError> addFailure;
};

TEST_F(AddFeedSheet, TheChannelRowShowsUnlessAnOwnedChannelWasGiven)
{
    // The owned channels are 1 and 3. Giving 3 hides the row and selects index 1. Giving 2, which
    // is not owned, counts like giving none: the row is shown and index 0 is selected.
    struct Case {
        std::optional<qint64> given;
        bool rowShown;
        int selected;
    };
    for (const Case& c : { Case { 3, false, 1 }, Case { 2, true, 0 }, Case { std::nullopt, true, 0 } }) {
        // In the trace -1 stands for no channel given.
        SCOPED_TRACE(c.given.value_or(-1));
        open(c.given);
        // isVisibleTo asks whether the row would show along with the sheet, so the answer does not
        // depend on the window being on screen yet.
        EXPECT_EQ(sheet->channelRow()->isVisibleTo(sheet.get()), c.rowShown);
        EXPECT_EQ(sheet->channelDivider()->isVisibleTo(sheet.get()), c.rowShown);
        EXPECT_EQ(sheet->channelPopUp()->count(), 2) << "owned channels only";
        EXPECT_EQ(sheet->channelPopUp()->currentIndex(), c.selected);
    }
}

// Under the channel row a faint line, the text colour at 6 % over the sheet's ground, runs from
// one edge of the sheet to the other, one pixel high.
TEST_F(AddFeedSheet, TheChannelDividerIsAFaintLineAcrossTheWholeSheet)
{
    // Without a given channel the row is shown, and the divider with it.
    open(std::nullopt);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    const QImage shown = sheet->grab().toImage();
    // A row of height h covers the y values 0 to h - 1, so y = h is the first pixel line beneath
    // it, where the divider belongs.
    const int line = sheet->channelRow()->mapTo(sheet.get(), QPoint(0, sheet->channelRow()->height())).y();
    const QColor text = sheet->palette().color(QPalette::WindowText);
    // The samples lie close to both edges, 12 pixels in and in the middle. A line that stopped at
    // a margin would miss the outer ones.
    for (const int x : { 1, 12, sheet->width() / 2, sheet->width() - 12, sheet->width() - 2 }) {
        SCOPED_TRACE(x);
        // The ground is sampled three pixels below the line in the same column, clear of the
        // neighbours tested next.
        const QColor ground = shown.pixelColor(x, line + 3);
        EXPECT_EQ(shown.pixelColor(x, line - 1), ground) << "more than one pixel high";
        EXPECT_EQ(shown.pixelColor(x, line + 1), ground) << "more than one pixel high";
        const QColor seen = shown.pixelColor(x, line);
        // For black text on a white ground this gives 255 * 0.94 + 0 * 0.06 = 239.7. The tolerance
        // of 2 leaves room for rounding in the painting.
        const auto blended = [](int under, int over) { return under * 0.94 + over * 0.06; };
        EXPECT_NEAR(seen.red(), blended(ground.red(), text.red()), 2);
        EXPECT_NEAR(seen.green(), blended(ground.green(), text.green()), 2);
        EXPECT_NEAR(seen.blue(), blended(ground.blue(), text.blue()), 2);
        // Needed beside the tolerance: where text and ground differ by 33 levels or less, 6 % is
        // under 2, and a line that was not painted at all would pass the checks above.
        EXPECT_NE(seen, ground);
    }
}

TEST_F(AddFeedSheet, TypingValidatesOnlyTheLastTextAfterThePause)
{
    open();
    api.validateFeedCall.answer = returning(validation(true, QStringLiteral("rss")));
    // No event is handled between the two calls, so the pause begun by the first text is still
    // running when the second replaces it.
    sheet->searchField()->setText(QStringLiteral("one.example"));
    sheet->searchField()->setText(QStringLiteral("two.example/feed"));
    EXPECT_EQ(sheet->activityText(), QStringLiteral("Validating URL…"));
    ASSERT_TRUE(waitUntil([&] { return !sheet->isValidating(); }));
    ASSERT_EQ(api.validateFeedCall.calls.size(), 1u);
    EXPECT_EQ(std::get<0>(api.validateFeedCall.calls[0]), QStringLiteral("https://two.example/feed"));
    EXPECT_EQ(rowTitles(), QStringList { QStringLiteral("RSS Feed") });
}

TEST_F(AddFeedSheet, AnAnswerForAnOlderTextIsDropped)
{
    open();
    bool answered = false;
    // The fake changes the text while its own request is under way, so the answer is out of date
    // before it is given. The sleep makes it arrive well after the change.
    api.validateFeedCall.answer = [this, &answered](QString, bool) -> QCoro::Task<FeedValidation> {
        sheet->searchField()->setText(QStringLiteral("Soup"));
        co_await QCoro::sleepFor(50ms);
        answered = true;
        co_return validation(true, QStringLiteral("rss"));
    };
    sheet->searchField()->setText(QStringLiteral("slow.example"));
    // The sheet takes the answer up in the same turn as it arrives.
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    // An answer that was taken up would have shown "RSS Feed" here instead of the catalogue match.
    EXPECT_EQ(rowTitles(), QStringList { QStringLiteral("Soup Weekly") });
}

TEST_F(AddFeedSheet, ReturnAddsOnlyWhatTheServiceAccepted)
{
    const FeedValidation::Discovered atom { QStringLiteral("https://site.example/atom"), QString(), QStringLiteral("atom") };
    const FeedValidation::Discovered rss { QStringLiteral("https://site.example/rss"), QStringLiteral("Site"), QStringLiteral("rss") };
    // An empty `answer` means the service is not expected to be asked; an empty `addedURL` means
    // that confirming must add nothing.
    struct Case {
        const char* name;
        QString text;
        std::optional<FeedValidation> answer;
        std::optional<QString> addedURL;
        QString error;
    };
    // One discovered feed is unambiguous and is added in place of the typed page. With two, the
    // user has to choose, so confirming gives a message instead.
    const Case cases[] = {
        { "a feed", QStringLiteral("feeds.example/rss"), validation(true, QStringLiteral("rss")),
            QStringLiteral("https://feeds.example/rss"), QString() },
        { "one discovered feed", QStringLiteral("site.example"), validation(true, QStringLiteral("html"), { atom }),
            atom.url, QString() },
        { "several discovered feeds", QStringLiteral("site.example"), validation(true, QStringLiteral("html"), { atom, rss }),
            std::nullopt, QStringLiteral("Select a discovered feed from the list.") },
        { "judged invalid", QStringLiteral("nothing.example"), validation(false, std::nullopt, {}, QStringLiteral("No feed here.")),
            std::nullopt, QStringLiteral("No feed here.") },
        { "a page without feeds", QStringLiteral("page.example"), validation(true, QStringLiteral("html")), std::nullopt,
            QStringLiteral("This URL is not a valid feed.") },
        { "search words", QStringLiteral("soup"), std::nullopt, std::nullopt, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so an add recorded by the case before would otherwise be
        // taken for this one's.
        added.clear();
        if (c.answer)
            api.validateFeedCall.answer = returning(*c.answer);
        open();
        typeAndValidate(c.text);
        sheet->confirm();
        if (c.addedURL) {
            ASSERT_TRUE(waitUntil([&] { return !added.empty(); }));
            EXPECT_EQ(added[0].url, *c.addedURL);
            EXPECT_EQ(added[0].channelID, 1);
        } else {
            // Checked straight after confirm(), without a wait: a refusal is decided at once, and
            // a sheet that is not busy has no add on its way.
            EXPECT_TRUE(added.empty());
            EXPECT_FALSE(sheet->isBusy());
        }
        EXPECT_EQ(sheet->errorText(), c.error);
    }
}

TEST_F(AddFeedSheet, ReturnWhileTheAddressIsBeingValidatedAddsNothing)
{
    open();
    api.validateFeedCall.answer = returning(validation(false, std::nullopt));
    sheet->searchField()->setText(QStringLiteral("nothing.example"));
    // The flag is set as soon as the text changes, before a request goes out. Return is pressed
    // within that span.
    ASSERT_TRUE(sheet->isValidating());
    QTest::keyClick(sheet->searchField(), Qt::Key_Return);
    EXPECT_FALSE(sheet->isBusy());
    ASSERT_TRUE(waitUntil([&] { return !sheet->isValidating(); }));
    // The answer is a refusal, so an add that had not waited for it would show up here.
    EXPECT_TRUE(added.empty());
}

TEST_F(AddFeedSheet, AnAddressWithACredentialIsPrivateAndHidesTheCatalogue)
{
    open();
    api.validateFeedCall.answer = returning(validation(true, QStringLiteral("rss")));
    typeAndValidate(QStringLiteral("https://members.example/feed?token=abc"));
    ASSERT_EQ(api.validateFeedCall.calls.size(), 1u);
    // The second argument of the validation call carries the privacy flag, so the service is told
    // before anything is added.
    EXPECT_TRUE(std::get<1>(api.validateFeedCall.calls[0])) << "validated as private";
    EXPECT_EQ(sheet->activityText(), QStringLiteral("Private subscription — only you can read its posts."));
    // One row means that the two catalogue entries are gone and the validated feed stands alone.
    ASSERT_EQ(sheet->results()->rows().size(), 1u);
    EXPECT_EQ(sheet->results()->rows()[0].subtitle, QStringLiteral("Private subscription"));
    sheet->results()->activate(0);
    ASSERT_TRUE(waitUntil([&] { return !added.empty(); }));
    EXPECT_TRUE(added[0].isPrivate);
}

TEST_F(AddFeedSheet, AFailedAddLeavesTheSheetOpenForAnotherTry)
{
    addFailure = APIError::http(500, QString());
    open();
    EXPECT_EQ(rowTitles(), (QStringList { QStringLiteral("Lantern Journal"), QStringLiteral("Soup Weekly") }));
    sheet->searchField()->setText(QStringLiteral("Soup"));
    // Filtering the catalogue happens within setText, so no wait is needed.
    EXPECT_EQ(rowTitles(), QStringList { QStringLiteral("Soup Weekly") });
    sheet->results()->activate(0);
    // Both conditions count: the entry is written before the callback throws, and only the cleared
    // busy flag shows that the sheet has dealt with the failure.
    ASSERT_TRUE(waitUntil([&] { return !added.empty() && !sheet->isBusy(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->errorText().isEmpty());
    EXPECT_EQ(added[0].url, QStringLiteral("https://soup.example/rss"));
}

TEST_F(AddFeedSheet, WithoutPrivacyPatternsNothingCanBeAdded)
{
    // Replaces the answer from SetUp. The sheet is built by hand below because open() also waits
    // for a catalogue request, while this test waits for the end of loading alone.
    api.feedPrivacyPatternsCall.answer = throwing<FeedPrivacyPatterns>(APIError::http(503, QString()));
    sheet = std::make_unique<AddFeedSheetController>(1, &api, [this](QString url, qint64 channel, bool isPrivate) -> QCoro::Task<void> {
        added.push_back({ url, channel, isPrivate });
        co_return;
    });
    sheet->show();
    ASSERT_TRUE(waitUntil([&] { return !sheet->results()->isLoading(); }));
    EXPECT_EQ(sheet->results()->statusText(), QStringLiteral("Couldn’t load feeds. Close and reopen this dialog to try again."));
    sheet->searchField()->setText(QStringLiteral("feeds.example/rss"));
    // Without the patterns the sheet cannot tell whether an address holds a credential, so it does
    // not send it out for validation.
    EXPECT_TRUE(api.validateFeedCall.calls.empty());
    sheet->confirm();
    EXPECT_EQ(sheet->errorText(), QStringLiteral("Privacy detection is unavailable. Close and reopen this dialog to try again."));
    EXPECT_TRUE(added.empty());
}

} // namespace
