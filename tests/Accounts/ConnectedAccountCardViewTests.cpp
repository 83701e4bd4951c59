/*
 * Drives account cards and provider tiles as real widgets, so a running Qt application is needed.
 * A test fills an account or picks an availability, hands it over through update() or
 * setAvailability(), and reads the result from the child widgets. Where colour matters, the window
 * is grabbed and its pixels are searched by the two helpers, nearest() and mostSaturated().
 * Widgets live within one test or one loop pass; only the last test touches shared state, the
 * application palette, and it puts that back at its end.
 */
#include "Accounts/AccountFixtures.h"
#include "Platform/Appearance.h"
#include "UI/Accounts/ConnectedAccountCardView.h"
#include "UI/Accounts/ConnectedAccountProviderTile.h"
#include "UI/Foundation/ProgressSpinner.h"
#include "UI/Subscriptions/SubscriptionLabel.h"
#include "support/ShownLabels.h"

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using Action = ConnectedAccountCardView::Action;
using Tile = ConnectedAccountProviderTile;

namespace {

// Only title and address vary between the tests; without an address the failure is listed as
// private.
ConnectedAccount::Failure failure(const QString& title, std::optional<QString> url)
{
    return ConnectedAccount::Failure { title, std::move(url), QStringLiteral("News"), QStringLiteral("gone") };
}

// The account's syncing flag and the second argument of update() change together here, so the test
// covers the pair and not the effect of either alone.
TEST(ConnectedAccountCard, ABusyCardRefusesEveryButtonButFollowsTheSync)
{
    ConnectedAccountCardView card;
    std::vector<Action> reported;
    card.onAction = [&](Action action, const ConnectedAccount&) { reported.push_back(action); };
    ConnectedAccount account = testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, ConnectedAccountStatus::active);
    account.syncing = true;
    card.update(account, true);
    card.show();
    EXPECT_EQ(card.button(Action::sync)->text(), QStringLiteral("Syncing…"));
    EXPECT_FALSE(card.button(Action::sync)->isEnabled());
    EXPECT_FALSE(card.button(Action::disconnect)->isEnabled());
    EXPECT_TRUE(card.spinner()->isAnimating());
    // The same card is updated rather than a new one built, which proves that the busy state is
    // taken back: label, spinner and both buttons must recover.
    account.syncing = false;
    card.update(account, false);
    EXPECT_EQ(card.button(Action::sync)->text(), QStringLiteral("Sync Now"));
    EXPECT_FALSE(card.spinner()->isAnimating());
    card.button(Action::sync)->click();
    card.button(Action::disconnect)->click();
    // The clicks report synchronously, so the list is complete here. Comparing it whole also
    // checks the order and that nothing was reported twice.
    EXPECT_EQ(reported, (std::vector<Action> { Action::sync, Action::disconnect }));
}

TEST(ConnectedAccountCard, FoldersAndFailuresFoldOpenAndTheirTitlesCountWhatIsListed)
{
    ConnectedAccountCardView card;
    card.show();
    ConnectedAccount account = testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, ConnectedAccountStatus::active);
    card.update(account, false);
    // The fixture has a feed count of 3 but no folders, so the plain counts label stands in for
    // the folder toggle. These checks use isHidden(), the widget's own flag, which does not depend
    // on whether its parents are visible.
    EXPECT_FALSE(card.countsLabel()->isHidden());
    EXPECT_TRUE(card.foldersToggle()->isHidden());
    EXPECT_TRUE(card.failuresToggle()->isHidden());

    account.folders = { ConnectedAccount::Folder { QStringLiteral("news"), QStringLiteral("News"), false,
        ConnectedAccount::ChannelRef { 7, QStringLiteral("Daily"), QStringLiteral("daily") }, {}, 3 } };
    for (int i = 0; i < 10; ++i)
        account.failures.push_back(failure(QStringLiteral("Feed %1").arg(i), QStringLiteral("https://f%1.example").arg(i)));
    // The total is larger than the list on purpose: 12 failed but only 10 are given, so the title
    // has to name both numbers. Further down, 1 of 1 drops the addition and takes the singular.
    account.counts.failed = 12;
    card.update(account, false);
    EXPECT_TRUE(card.countsLabel()->isHidden());
    EXPECT_FALSE(card.foldersToggle()->isHidden());
    // New folders arrive folded; only toggleFolders() opens them.
    EXPECT_TRUE(card.foldersView()->isHidden());
    card.toggleFolders();
    EXPECT_FALSE(card.foldersView()->isHidden());
    EXPECT_EQ(card.failuresToggle()->accessibleName(), QStringLiteral("12 feeds couldn’t be added (showing 10)"));

    card.toggleFailures();
    EXPECT_FALSE(card.failuresBox()->isHidden());
    // Update while the box is open: the list must be rebuilt from one failure with neither title
    // nor address, the case that needs both substitute texts.
    account.failures = { failure(QString(), std::nullopt) };
    account.counts.failed = 1;
    card.update(account, false);
    EXPECT_EQ(card.failuresToggle()->accessibleName(), QStringLiteral("1 feed couldn’t be added"));
    const auto names = card.failuresList()->findChildren<QLabel*>();
    ASSERT_FALSE(names.isEmpty());
    // Reading the first label works only if the ten earlier entries are no longer children of the
    // list once update() returns.
    EXPECT_EQ(names.front()->text(), QStringLiteral("Untitled feed · private"));
    // Gone and back: the box returns as it was left, open.
    account.failures.clear();
    card.update(account, false);
    EXPECT_TRUE(card.failuresToggle()->isHidden());
    EXPECT_TRUE(card.failuresBox()->isHidden());
    account.failures = { failure(QStringLiteral("Back"), QStringLiteral("https://back.example")) };
    card.update(account, false);
    EXPECT_FALSE(card.failuresBox()->isHidden());
}

// An opened folder reads as its name, an arrow and its channel, side by side and whole.
TEST(ConnectedAccountCard, AnOpenedFolderShowsItsNameAnArrowAndItsChannelSideBySide)
{
    ConnectedAccountCardView card;
    // A fixed width gives the three labels ample room, so a cut text would point to the layout and
    // not to a narrow card.
    card.setFixedWidth(540);
    card.show();
    ConnectedAccount account = testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, ConnectedAccountStatus::active);
    account.folders = { ConnectedAccount::Folder { QStringLiteral("news"), QStringLiteral("News"), false,
        ConnectedAccount::ChannelRef { 7, QStringLiteral("Morning Brief"), QStringLiteral("daily") }, {}, 3 } };
    card.update(account, false);
    card.toggleFolders();
    std::vector<const SubscriptionLabel*> head;
    for (const QString& text : {QStringLiteral("News"), QStringLiteral("→"), QStringLiteral("Morning Brief")})
        head.push_back(testing_support::shownWhole(*card.foldersView(), text));
    // A null entry stands for a text that was not found shown whole. Stopping here keeps the loop
    // below from dereferencing it.
    ASSERT_TRUE(std::find(head.begin(), head.end(), nullptr) == head.end());
    for (size_t index = 1; index < head.size(); ++index) {
        SCOPED_TRACE(head[index]->fullText().toStdString());
        // right() is the last pixel inside the rectangle: a label at 0 with width 40 ends at 39,
        // so the next has to start at 40 or later. The comparison rests on the labels sharing a
        // parent, since geometry() is relative to it.
        EXPECT_GT(head[index]->geometry().left(), head[index - 1]->geometry().right()) << "beside the one before";
    }
}

// Checks the full text and the shown text separately: the first has to survive, while the second
// may lose its middle. The short name guards against cutting where there is enough room.
TEST(ConnectedAccountCard, ALongUserNameIsCutInTheMiddleKeepingItsDomain)
{
    const struct {
        const char* username;
        bool cut;
    } cases[] = {
        { "reader@example.com", false },
        { "a.very.long.name.of.someone.who.reads.a.great.deal.of.feeds.every.single.day@subscriptions.example.org", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.username);
        ConnectedAccountCardView card;
        ConnectedAccount account = testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, ConnectedAccountStatus::active);
        account.username = QString::fromLatin1(c.username);
        card.update(account, false);
        card.resize(540, card.sizeHint().height());
        card.show();
        // The label is fitted when it is resized, so its text says nothing reliable before the
        // window is shown and laid out at 540 wide.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
        const SubscriptionLabel* label = card.usernameLabel();
        EXPECT_EQ(label->fullText(), account.accountDescription());
        // Measured with the label's own font, as its elision is, so the result does not depend on
        // the fonts of the machine.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << "what is shown fits";
        if (c.cut) {
            // 0x2026 is the single ellipsis character. Together with the checks of the start and
            // the end, it shows that the cut lies between them: an ellipsis at the end would lose
            // "example.org".
            EXPECT_TRUE(label->text().contains(QChar(0x2026))) << label->text().toStdString();
            EXPECT_TRUE(label->text().startsWith(QStringLiteral("a.very"))) << label->text().toStdString();
            EXPECT_TRUE(label->text().endsWith(QStringLiteral("example.org"))) << label->text().toStdString();
        } else {
            EXPECT_EQ(label->text(), label->fullText());
        }
    }
}

TEST(ConnectedAccountCard, AnAccountOfAnUnknownServiceShowsItsOwnName)
{
    ConnectedAccountCardView card;
    ConnectedAccount account = testing_support::account(QStringLiteral("a"), ConnectedAccountProvider::feedbin, ConnectedAccountStatus::authFailed);
    // With no provider value the card has only the raw identifier to show as a name.
    account.provider.reset();
    account.providerID = QStringLiteral("inoreader");
    card.update(account, false);
    EXPECT_EQ(card.nameLabel()->text(), QStringLiteral("inoreader"));
    EXPECT_FALSE(card.button(Action::reconnect)->isHidden());
    // The colour is read from the palette, so the card need not be shown or painted.
    EXPECT_EQ(card.statusLabel()->palette().color(QPalette::WindowText), QColor(0xE5, 0x48, 0x4D));
}

TEST(ProviderTile, EachAvailabilityHasItsCaptionAndClickability)
{
    struct Case {
        Tile::Availability availability;
        QString caption;
        bool enabled;
        QString accessibleName;
    };
    const Case cases[] = {
        { Tile::Unavailable { QStringLiteral("Loading…") }, QStringLiteral("Loading…"), false, QStringLiteral("Loading… Feedbin") },
        { Tile::Connect {}, QStringLiteral("Connect"), true, QStringLiteral("Connect Feedbin") },
        { Tile::Connected {}, QStringLiteral("Connected"), false, QStringLiteral("Feedbin, connected") },
        { Tile::FinishSetup {}, QStringLiteral("Finish Setup"), true, QStringLiteral("Finish Setup Feedbin") },
    };
    // Before any setAvailability() the tile has to be in the loading state, unclickable, so it
    // cannot be used too early.
    Tile tile(ConnectedAccountProvider::feedbin);
    EXPECT_EQ(tile.captionText(), QStringLiteral("Loading…"));
    EXPECT_FALSE(tile.isEnabled());
    // One tile passes through the states in turn, so each step also checks that nothing is left
    // over from the one before, such as the hand cursor of Connect once Connected is set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        tile.setAvailability(c.availability);
        EXPECT_EQ(tile.captionText(), c.caption);
        EXPECT_EQ(tile.isEnabled(), c.enabled);
        EXPECT_EQ(tile.accessibleName(), c.accessibleName);
        EXPECT_EQ(tile.cursor().shape(), c.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        EXPECT_EQ(tile.nameText(), QStringLiteral("Feedbin"));
    }
}

// How near the pixels of `area` in `image` come to `colour`: 0 when one of them is exactly it.
int nearest(const QImage& image, const QRect& area, const QColor& colour)
{
    // The largest possible distance, 765, which an empty area returns unchanged. The distance adds
    // up the channels: (50, 150, 70) against (46, 160, 67) is 4 + 10 + 3 = 17.
    int best = 3 * 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            best = std::min(best,
                std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue()));
        }
    return best;
}

// Each state is painted on a light and a dark window. A drawn text counts as coloured when some
// pixel comes within 40 of the colour, which allows for antialiased strokes. It counts as faded
// when no pixel comes within 60 of the text colour: against (20, 20, 20) a grey of 40 is exactly
// 60 away and fails, while 41 gives 63 and passes.
TEST(ProviderTile, TheCaptionAndNameArePaintedInTheColoursOfTheirState)
{
    const QColor green(0x2E, 0xA0, 0x43);
    const QColor orange(0xF0, 0x8C, 0x00);
    struct Case {
        Tile::Availability availability;
        const char* state;
        std::optional<QColor> caption; // a signal colour, or none for the faded text colour
        bool fullName;
    };
    const Case cases[] = {
        { Tile::Unavailable { QStringLiteral("Unavailable") }, "unavailable", std::nullopt, false },
        { Tile::Connect {}, "connect", std::nullopt, true },
        { Tile::Connected {}, "connected", green, true },
        { Tile::FinishSetup {}, "finish setup", orange, true },
    };
    for (const bool dark : { false, true }) {
        QPalette palette;
        palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(236, 236, 236));
        palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
        // ButtonText is kept far from WindowText, 345 apart in dark and 270 in light, so a name
        // painted in the wrong role misses the limit of 40.
        palette.setColor(QPalette::ButtonText, dark ? QColor(120, 120, 120) : QColor(110, 110, 110));
        palette.setColor(QPalette::Button, palette.color(QPalette::Window));
        const QColor text = palette.color(QPalette::WindowText);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.state) + (dark ? " dark" : " light"));
            QWidget window;
            window.setPalette(palette);
            window.setAutoFillBackground(true);
            auto* tile = new Tile(ConnectedAccountProvider::feedbin, &window);
            tile->setAvailability(c.availability);
            // At the window's origin, positions inside the tile are also positions in the grabbed
            // image, so the geometry of its direct children can be used on the shot as it is.
            tile->setGeometry(0, 0, 250, 52);
            window.resize(250, 52);
            window.show();
            const QImage shot = window.grab().toImage();
            QRect nameArea, captionArea;
            for (const QLabel* label : tile->findChildren<QLabel*>()) {
                if (label->text() == tile->nameText())
                    nameArea = label->geometry();
                else if (label->text() == tile->captionText())
                    captionArea = label->geometry();
            }
            // Without these two checks a label that was not found would leave an empty area, for
            // which nearest() returns 765, and the tests for faded text would pass without looking
            // at a pixel.
            ASSERT_FALSE(nameArea.isEmpty());
            ASSERT_FALSE(captionArea.isEmpty());
            if (c.caption)
                EXPECT_LT(nearest(shot, captionArea, *c.caption), 40) << "the caption in its signal colour";
            else
                EXPECT_GT(nearest(shot, captionArea, text), 60) << "the caption faded";
            if (c.fullName)
                EXPECT_LT(nearest(shot, nameArea, text), 40) << "the name in the full text colour";
            else
                EXPECT_GT(nearest(shot, nameArea, text), 60) << "the name faded";
        }
    }
}

} // namespace

namespace {

// Gives the strongest HSV saturation in the area, from 0 for pure grey to 255. Pixels that are not
// fully opaque are left out, so the soft edges of an icon do not count; with no opaque pixel the
// result is 0.
int mostSaturated(const QImage& image, const QRect& area)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const QColor pixel = image.pixelColor(x, y); pixel.alpha() == 255)
                most = std::max(most, pixel.hsvSaturation());
    return most;
}

// A connected provider cannot be clicked again, yet its artwork is not greyed as if it could
// not be used, in either appearance.
TEST(ProviderTile, AConnectedTileShowsItsArtworkInFullColour)
{
    // Both passes derive their palette from this saved one, so the dark pass does not build on the
    // light one, and it is what gets restored at the end.
    const QPalette original = QGuiApplication::palette();
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the window is made, so that tile and artwork start out in this appearance.
        QGuiApplication::setPalette(Appearance::palette(dark, original));
        QWidget window;
        auto* tile = new Tile(ConnectedAccountProvider::feedbin, &window);
        tile->setAvailability(Tile::Connected {});
        tile->setGeometry(0, 0, 250, 52);
        window.resize(250, 52);
        window.show();
        // The tile has to be disabled for the test to mean anything, since disabled widgets are
        // where Qt greys icons by default.
        ASSERT_FALSE(tile->isEnabled());
        QRect artwork;
        for (const QWidget* child : tile->findChildren<QWidget*>()) {
            // The artwork is recognised by its size alone, so another child of 28 by 28 would be
            // mistaken for it, and a new artwork size has to be changed here and in the icon
            // request below.
            if (child->size() == QSize(28, 28))
                artwork = child->geometry();
        }
        ASSERT_FALSE(artwork.isEmpty());
        const QImage own = ConnectedAccountProvider(ConnectedAccountProvider::feedbin).icon(28).image.pixmap(28, 28).toImage();
        const int expected = mostSaturated(own, own.rect());
        // Guards the reference: were the icon itself nearly grey, the comparison below would
        // accept a greyed tile as well.
        ASSERT_GT(expected, 60);
        // Four fifths of the icon's own saturation is enough, which leaves room for blending and
        // scaling: a reference of 200 asks for 160, while fully greyed artwork gives about 0.
        EXPECT_GE(mostSaturated(window.grab().toImage(), artwork), expected * 8 / 10);
    }
    QGuiApplication::setPalette(original);
}

} // namespace
