/*
 * Drives the settings window and its panes as real widgets and reads the results back from titles,
 * labels, geometry and visibility. Tests that build a window first put a ScopedDefaults in place
 * and pass account lookups that are plain lambdas, so the sign-in state is whatever the test
 * returns. A change then enters through a toolbar action, selectPane, a posted notification or a
 * status text, and comes out as a shown pane or a new window height. Pane behaviour that needs no
 * window is checked on SizedPane, whose content height is known exactly. Layout settles in the
 * event loop, so the geometry tests wait for exposure and poll before they compare.
 */
#include "UI/Settings/SettingsWindowController.h"

#include "Platform/NotificationCenter.h"
#include "Support/NotificationNames.h"
#include "UI/Settings/GeneralSettingsController.h"
#include "UI/Settings/SettingsPaneController.h"
#include "UI/Settings/SettingsSection.h"
#include "UI/Subscriptions/SubscriptionLabel.h"
#include "support/Await.h"
#include "support/ScopedDefaults.h"

#include <QAction>
#include <QFrame>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testing_support::ScopedDefaults;
using testing_support::waitUntil;

namespace {

// Supplies five account lookups that all answer "no value", for tests in which nobody is signed
// in.
SettingsAccountSource signedOut()
{
    const auto none = [] { return std::optional<QString>(); };
    return {none, none, none, none, none};
}

// Starts from the local bundle and sets the channel on top. QJsonObject::insert replaces a value
// already stored under that key, so the argument wins over whatever the local bundle holds.
QJsonObject bundleOf(const QString& channel)
{
    QJsonObject entries = testing_support::localBundle();
    entries.insert(QStringLiteral("QuenlarkBuildChannel"), channel);
    return entries;
}

// A pane whose content is as high as the test asks.
class SizedPane : public SettingsPaneController {
public:
    explicit SizedPane(int height)
        : m_height(height)
    {
    }

    // Adds `card` below the content without reporting the change.
    void addCard(QWidget* card) { form()->addWidget(card); }
    // Puts the status line into the form. It is a separate step so that a test can measure the
    // pane without the status first and then see the height it adds.
    void placeStatus() { form()->addWidget(status()); }

    void grow(int height)
    {
        m_block->setFixedHeight(height);
        if (onContentChanged)
            onContentChanged();
    }

    // Counts the calls to resetSession, which needs no view and can therefore run on a pane that
    // was never loaded.
    int resets = 0;
    void resetSession() override { ++resets; }

protected:
    void loadView() override
    {
        // The base view is built first, then the block goes into its form. The fixed size leaves
        // the layout no freedom, so a change in the pane's fitting height can be traced to what a
        // test added.
        SettingsPaneController::loadView();
        m_block = new QWidget;
        m_block->setFixedSize(100, m_height);
        form()->addWidget(m_block);
    }

private:
    int m_height;
    // Null until loadView has run.
    QWidget* m_block = nullptr;
};

TEST(SettingsWindowController, ListsItsPanesInToolbarOrderWithTheDeveloperPaneOutsideProductionOnly)
{
    const struct {
        const char* channel;
        QStringList panes;
    } cases[] = {
        {"local", {"general", "appearance", "listening", "import-export", "newsletters", "accounts", "developer"}},
        {"preview", {"general", "appearance", "listening", "import-export", "newsletters", "accounts", "developer"}},
        {"production", {"general", "appearance", "listening", "import-export", "newsletters", "accounts"}},
    };
    for (const auto& c : cases) {
        // The defaults come before the window so that it is built under this case's channel. Being
        // declared first, they are also destroyed after it.
        ScopedDefaults scope(bundleOf(QString::fromLatin1(c.channel)));
        SettingsWindowController window(nullptr, signedOut());
        EXPECT_EQ(window.paneIdentifiers(), c.panes) << c.channel;
        QStringList titles;
        for (const QAction* action : window.findChild<QToolBar*>()->actions())
            titles.append(action->text());
        // One action per pane, so a separator added as an action to the toolbar would fail this
        // count and shift the fixed indexes used here.
        EXPECT_EQ(titles.size(), c.panes.size()) << c.channel;
        EXPECT_EQ(titles.first(), QStringLiteral("General")) << c.channel;
        // The toolbar shows a title's "&" as itself, not as a shortcut mark.
        const QAction* importExport = window.findChild<QToolBar*>()->actions().at(3);
        EXPECT_EQ(importExport->iconText(), QStringLiteral("Import & Export")) << c.channel;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("General")) << c.channel;

        // In production the pane is not listed, so the request must leave General selected and
        // titled. In the other two channels the same call switches to Developer.
        window.selectPane(QStringLiteral("developer"));
        EXPECT_EQ(window.windowTitle(), c.panes.contains(QStringLiteral("developer")) ? "Developer" : "General")
            << c.channel;
    }
}

TEST(SettingsWindowController, BuildsAPanesViewOnlyWhenItIsFirstShownAndIgnoresUnknownPanes)
{
    ScopedDefaults scope;
    SettingsWindowController window(nullptr, signedOut());
    // General is the pane selected at construction, so its view exists before anything is shown,
    // while Appearance has only its controller.
    EXPECT_TRUE(window.pane(QStringLiteral("general"))->isViewLoaded());
    EXPECT_FALSE(window.pane(QStringLiteral("appearance"))->isViewLoaded());

    window.selectPane(QStringLiteral("nothing-here"));
    EXPECT_EQ(window.currentPane(), window.pane(QStringLiteral("general")));

    // Actions follow the pane order, so index 0 is General and index 1 is Appearance. Triggering
    // the action takes the path of a toolbar click instead of calling selectPane.
    const QList<QAction*> actions = window.findChild<QToolBar*>()->actions();
    actions.at(1)->trigger();
    EXPECT_EQ(window.currentPane(), window.pane(QStringLiteral("appearance")));
    EXPECT_TRUE(window.pane(QStringLiteral("appearance"))->isViewLoaded());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Appearance"));
    EXPECT_TRUE(actions.at(1)->isChecked());
    EXPECT_FALSE(actions.at(0)->isChecked());
}

TEST(SettingsWindowController, EscapeInAnyOfItsControlsClosesTheWindow)
{
    ScopedDefaults scope;
    SettingsWindowController window(nullptr, signedOut());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    // Focus can arrive some time after activation. The assertion stops the test here if no control
    // inside the window gets it, because the key press below needs a widget to go to.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() && window.isAncestorOf(QApplication::focusWidget()); }));
    // The key goes to the focused control and not to the window, so this covers Escape finding its
    // way up from a child.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(SettingsWindowController, EverySignInChangeReachesTheGeneralPane)
{
    ScopedDefaults scope;
    std::optional<QString> email;
    const auto none = [] { return std::optional<QString>(); };
    // The first lookup captures `email` by reference. Assigning the variable later changes what
    // the window reads the next time it asks, without building a new window.
    SettingsWindowController window(nullptr, {[&] { return email; }, none, none, none, none});
    auto* general = window.pane(QStringLiteral("general"));
    // Finds the label by its accessible name, since its text is what changes. An empty string
    // means no such label exists, which matches neither expected value.
    const auto shownEmail = [&] {
        for (const QLabel* label : general->findChildren<QLabel*>()) {
            if (label->accessibleName() == QLatin1String("Email"))
                return label->text();
        }
        return QString();
    };
    EXPECT_EQ(shownEmail(), QStringLiteral("Not signed in"));
    email = QStringLiteral("reader@example.com");
    // The assignment alone tells the window nothing; the notification makes it look again. The
    // check follows without a wait, so the pane has to be updated before post returns.
    NotificationCenter::shared().post(NotificationName::authStateChanged);
    EXPECT_EQ(shownEmail(), QStringLiteral("reader@example.com"));
}

TEST(SettingsPaneController, ResetSessionReachesPanesWhoseViewWasNeverBuilt)
{
    // The kit's own hook, checked through a pane the window does not list.
    ScopedDefaults scope;
    // Nothing calls ensureViewLoaded on this pane, so the final check proves that the reset
    // neither needed a view nor built one as a side effect.
    SizedPane pane(10);
    QObject context;
    NotificationCenter::shared().observe(NotificationName::authStateChanged, &context, [&](QObject*) { pane.resetSession(); });
    NotificationCenter::shared().post(NotificationName::authStateChanged);
    EXPECT_EQ(pane.resets, 1);
    EXPECT_FALSE(pane.isViewLoaded());
}

TEST(SettingsPaneController, ShowStatusHidesEmptyTextColoursErrorsAndRefitsTheWindow)
{
    SizedPane pane(10);
    pane.ensureViewLoaded();
    // A layout that is set on no widget does not give the label a parent. That is the situation in
    // which showing a label could turn it into a top-level window, which the loop checks for.
    auto* holder = new QVBoxLayout;
    holder->addWidget(pane.status());
    int changes = 0;
    pane.onContentChanged = [&] { ++changes; };

    // The last case combines empty text with the error flag: the line is hidden, yet it still
    // takes the error's colour role.
    const struct {
        const char* text;
        bool error;
        bool visible;
        QPalette::ColorRole role;
    } cases[] = {
        {"Endpoints saved.", false, true, QPalette::PlaceholderText},
        {"Enter valid origins.", true, true, QPalette::WindowText},
        {"", true, false, QPalette::WindowText},
    };
    for (const auto& c : cases) {
        pane.showStatus(QString::fromLatin1(c.text), c.error);
        EXPECT_EQ(pane.status()->text(), QString::fromLatin1(c.text));
        // The pane itself is never shown, so isVisible would be false in all cases. isHidden
        // reflects only the label's own state.
        EXPECT_EQ(!pane.status()->isHidden(), c.visible) << c.text;
        EXPECT_EQ(pane.status()->foregroundRole(), c.role) << c.text;
        EXPECT_FALSE(pane.status()->isWindow()) << "the status line never becomes a window of its own";
    }
    // One report for each of the three calls, including the one that hides the line, because
    // hiding it changes the height too.
    EXPECT_EQ(changes, 3);
    // Plain text keeps characters such as "<" in a message from being read as markup.
    EXPECT_EQ(pane.status()->textFormat(), Qt::PlainText);
    // Deleting a layout frees its items but not the widgets in them, so the status label outlives
    // this line.
    delete holder;
}

TEST(SettingsSection, PutsSeparatorsBetweenRowsAndNamesControlsAfterTheirRow)
{
    // One row needs no separator and three rows need two, which covers both the lower edge and the
    // general case of rows - 1.
    for (const int rows : {1, 3}) {
        QList<QWidget*> made;
        for (int index = 0; index < rows; ++index)
            made.append(SettingsSection::row(QStringLiteral("Row %1").arg(index), std::nullopt, nullptr));
        SettingsSection section(QStringLiteral("Title"), made, QStringLiteral("Footer"));
        const QList<QFrame*> frames = section.findChildren<QFrame*>();
        // QLabel is itself a QFrame, so findChildren also returns the titles and footers. Only
        // frames drawn as a horizontal line are counted.
        const auto separators = std::count_if(
            frames.cbegin(), frames.cend(), [](const QFrame* frame) { return frame->frameShape() == QFrame::HLine; });
        EXPECT_EQ(separators, rows - 1) << rows;
        EXPECT_EQ(section.width(), SettingsSection::groupWidth);
    }

    auto* named = new QWidget;
    named->setAccessibleName(QStringLiteral("Own name"));
    auto* unnamed = new QWidget;
    // These rows are never handed to a section, so the unique_ptrs own them. A row's title becomes
    // the accessible name only of a control that has none: "Voice" is taken over, "Own name"
    // stays.
    std::unique_ptr<QWidget> first(SettingsSection::row(QStringLiteral("Voice"), std::nullopt, unnamed));
    std::unique_ptr<QWidget> second(SettingsSection::row(QStringLiteral("Speed"), QStringLiteral("Detail"), named));
    EXPECT_EQ(unnamed->accessibleName(), QStringLiteral("Voice"));
    EXPECT_EQ(named->accessibleName(), QStringLiteral("Own name"));
    QWidget* bare = SettingsSection::row(QStringLiteral("Bare"), std::nullopt, nullptr);
    SettingsSection laidOut(std::nullopt, {bare}, std::nullopt);
    laidOut.adjustSize();
    // The row holds neither detail nor control, so this is the minimum height of a row and not the
    // height of its content.
    EXPECT_GE(bare->height(), 44);
}

TEST(SettingsWindowController, FitsItsHeightToTheShownPaneWithinTheScreenKeepingItsTopEdge)
{
    ScopedDefaults scope;
    SettingsWindowController window(nullptr, signedOut());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int screenHeight = window.screen()->availableGeometry().height();

    window.selectPane(QStringLiteral("developer"));
    // The top edge is read after the first switch, so the comparison below covers exactly one
    // resize, from Developer to General.
    const int top = window.geometry().top();
    const int developerHeight = window.height();
    window.selectPane(QStringLiteral("general"));
    EXPECT_EQ(window.width(), 760);
    EXPECT_NE(window.height(), developerHeight) << "each pane sizes the window";
    EXPECT_EQ(window.geometry().top(), top);
    // On a screen with 800 available the limit is 760. With 300 available, 260 would be too little
    // and the limit is 400.
    EXPECT_LE(window.height(), std::max(screenHeight - 40, 320 + 80));
}

// A pane laid out narrower than its text squeezes labels to nothing: each shown label is at least
// as wide as its text on one line, or as a column of a settings group where it wraps, and as high
// as its wrapped lines.
TEST(SettingsWindowController, EveryPaneShowsItsTextInColumnsWideEnoughToRead)
{
    ScopedDefaults scope;
    SettingsWindowController window(nullptr, signedOut());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const QString& identifier : window.paneIdentifiers()) {
        window.selectPane(identifier);
        // Lets pending layout requests of the newly selected pane run; without this the widths
        // could still be those from before the switch.
        QCoreApplication::processEvents();
        for (const QLabel* label : window.currentPane()->findChildren<QLabel*>()) {
            // The width test needs the whole text, so a SubscriptionLabel is asked for its full
            // text and not for what it currently displays.
            const auto* fitted = qobject_cast<const SubscriptionLabel*>(label);
            const QString text = fitted ? fitted->fullText() : label->text();
            // Rich text is skipped because its string contains markup, which would count towards
            // the measured width.
            if (!label->isVisibleTo(&window) || text.isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            SCOPED_TRACE(identifier.toStdString() + ": " + text.toStdString());
            // Text 90 wide needs a label of at least 90, while text 600 wide only needs 200 and is
            // expected to wrap.
            EXPECT_GE(label->width(), std::min(label->fontMetrics().horizontalAdvance(text), 200));
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "every line shown";
            }
        }
    }
}

TEST(SettingsWindowController, KeepsTheContentBetweenItsSmallestHeightAndTheScreen)
{
    // Reading the rows: 300 wanted gives 356, so 56 is added to the content. 10 wanted would give
    // 66 that way and is raised to 160.
    const struct {
        int available;
        int wanted;
        int height;
    } cases[] = {
        {1000, 10, 160}, // a nearly empty pane
        {1000, 300, 356},
        {1000, 5000, 960}, // a tall pane scrolls 40 short of the screen
        {300, 5000, 320}, // unless that leaves less than 320
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsWindowController::fittedContentHeight(c.available, c.wanted), c.height) << c.wanted;
}

} // namespace

namespace {

// Whether every line of `label` is laid out and lies inside what the window shows: inside the
// window and inside the visible part of the scrolling column that holds it.
::testing::AssertionResult fullyShown(const QLabel* label, const QWidget& window)
{
    if (!label->isVisibleTo(&window))
        return ::testing::AssertionFailure() << "hidden";
    // Asks how high the text would be at the label's present width. More than the actual height
    // means that the last lines are cut off.
    if (label->heightForWidth(label->width()) > label->height())
        return ::testing::AssertionFailure() << "lines cut: " << label->height() << " of "
                                             << label->heightForWidth(label->width());
    // Everything is mapped to the window's coordinates, so the label and its ancestors can be
    // compared directly.
    const QRect inWindow(label->mapTo(&window, QPoint(0, 0)), label->size());
    if (!window.rect().contains(inWindow))
        return ::testing::AssertionFailure() << "outside the window";
    // Being inside the window is not enough: a scroll area's viewport can cut off a child that
    // lies within the window's rectangle. Each ancestor below the window must therefore contain
    // the label too.
    for (const QWidget* up = label->parentWidget(); up && up != &window; up = up->parentWidget()) {
        const QRect clip(up->mapTo(&window, QPoint(0, 0)), up->size());
        if (!clip.contains(inWindow))
            return ::testing::AssertionFailure() << "clipped by " << up->metaObject()->className();
    }
    return ::testing::AssertionSuccess();
}

TEST(SettingsWindowController, ALongErrorIsShownWholeInsideAWindowThatStaysOnTheScreen)
{
    ScopedDefaults scope;
    SettingsWindowController window(nullptr, signedOut());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Repeating the sentence four times makes the message long enough to wrap, so the pane needs
    // more height than before.
    const QString longError = QStringLiteral("Couldn’t reach the service: ")
        + QStringLiteral("the connection was refused by the host at the other end of the line. ").repeated(4);
    const char* panes[] = {"developer", "listening", "import-export", "newsletters", "accounts"};
    for (const char* identifier : panes) {
        SCOPED_TRACE(identifier);
        // Placed low, as a window moved by hand may be.
        window.move(available.left() + 20, available.bottom() - 200);
        window.selectPane(QString::fromLatin1(identifier));
        SettingsPaneController* pane = window.currentPane();
        pane->showStatus(longError, true);
        // The result of the wait is ignored on purpose. The expectation below runs the check again
        // and prints which condition failed.
        waitUntil([&] { return bool(fullyShown(pane->status(), window)); }, 3000);
        EXPECT_TRUE(fullyShown(pane->status(), window));
        // The frame geometry includes the title bar and borders, so the whole window has to fit
        // and not just its content.
        EXPECT_TRUE(available.contains(window.frameGeometry()))
            << window.frameGeometry().top() << ".." << window.frameGeometry().bottom() << " on " << available.bottom();
        EXPECT_GE(window.frameGeometry().top(), available.top());
        // The pane's status is as small as the sections' footnotes, not larger than their titles.
        EXPECT_LT(pane->status()->font().pointSizeF(), QApplication::font().pointSizeF() + 0.01);
        pane->showStatus(QString(), false);
    }
}

TEST(SettingsPaneController, RefitsOnceAChangeNobodyReportedHasBeenLaidOut)
{
    // A card removed and deleted later, or a longer status in place of a shorter one: the
    // height is measured again once the layout has settled.
    SizedPane pane(100);
    pane.ensureViewLoaded();
    pane.resize(760, 600);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    auto* holder = pane.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(holder, nullptr);
    int fitted = pane.fittingHeight();
    // The listener measures again whenever the pane reports a change. addCard reports nothing, so
    // `fitted` can only follow if the pane notices the new layout by itself.
    pane.onContentChanged = [&] { fitted = pane.fittingHeight(); };
    const int bare = fitted;

    auto* card = new QWidget;
    card->setFixedSize(100, 110);
    pane.addCard(card);
    // The card adds its own 110 and the form's spacing of 18, so the height must grow by exactly
    // 128.
    waitUntil([&] { return fitted == bare + 110 + 18; }, 3000);
    EXPECT_EQ(fitted, bare + 110 + 18) << "grown by the card and the spacing above it";
    // The card is destroyed only when the event loop handles the deferred deletion, so the height
    // cannot drop before the wait below.
    card->deleteLater();
    waitUntil([&] { return fitted == bare; }, 3000);
    EXPECT_EQ(fitted, bare) << "shrunk once the card has gone";

    // The fixed width forces the longer text to wrap. The status is placed only now, so `bare` was
    // measured without it.
    pane.status()->setFixedWidth(300);
    pane.placeStatus();
    pane.showStatus(QStringLiteral("Short."), true);
    ASSERT_TRUE(waitUntil([&] { return fitted > bare; }, 3000));
    const int oneLine = fitted;
    pane.showStatus(QStringLiteral("A much longer status that wraps over a good many lines of the column. ").repeated(4), true);
    // Two extra lines are a lower bound that holds whatever the font, since the exact number of
    // wrapped lines depends on it.
    const int longer = oneLine + 2 * pane.status()->fontMetrics().lineSpacing();
    waitUntil([&] { return fitted >= longer; }, 3000);
    EXPECT_GE(fitted, longer) << "every line of the longer status counted";
}

} // namespace
