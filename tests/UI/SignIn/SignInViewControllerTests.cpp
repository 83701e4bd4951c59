/*
 * Drives the whole sign-in screen through clicks, keys and direct calls, and checks its buttons,
 * error line, card position, colours and mosaic. SignInScreen hands the controller an Environment
 * of callbacks whose sign-in is a ScriptedSignIn: a press starts run, which suspends until the
 * test calls finish with success or an error, and the screen then emits authenticationEnded. Tests
 * that read the result wait for that end first. BrowserSignInScreen swaps the script for a
 * BrowserWebAuthSession that shares one BrowserSignInWait with the screen, so a cancel on the
 * screen comes back through the session.
 */
#include "support/Await.h"

#include "Auth/OAuthError.h"
#include "Platform/BrowserSignInWait.h"
#include "Platform/CallbackRouter.h"
#include "Platform/Widgets/BrowserWebAuthSession.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/SignIn/SignInButton.h"
#include "UI/SignIn/SignInCardView.h"
#include "UI/SignIn/SignInMosaicView.h"
#include "UI/SignIn/SignInViewController.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// A sign-in that waits until the test ends it, with the outcome the test chooses.
struct ScriptedSignIn : QObject {
    Q_OBJECT
public:
    // Notes the request, then suspends on ended; the outcome is read only after that signal. The
    // call is recorded before the suspension, which lets tests check calls right after a click.
    QCoro::Task<void> run(bool createAccount)
    {
        calls.push_back(createAccount);
        waiting = true;
        co_await qCoro(this, &ScriptedSignIn::ended);
        if (failure)
            std::rethrow_exception(failure);
    }
    // Stores the outcome before emitting, since run reads failure once it resumes. Without an
    // argument it clears an earlier failure, so the attempt succeeds. The run has to be suspended
    // already, as the signal is not kept for a later one.
    void finish(std::exception_ptr outcome = {})
    {
        failure = outcome;
        waiting = false;
        Q_EMIT ended();
    }

    // One entry for each run, true for the account flow and false for a plain sign-in.
    std::vector<bool> calls;
    bool waiting = false;
    std::exception_ptr failure;

Q_SIGNALS:
    void ended();
};

// Owns the scripted sign-in and a screen of 1100 by 720 built on it. The callbacks capture this,
// so the object must not be moved or copied.
struct SignInScreen {
    explicit SignInScreen(bool production = false, std::function<QCoro::Task<SignInViewController::Tiles>()> fetch = {},
        std::optional<QString> notice = std::nullopt)
    {
        SignInViewController::Environment environment;
        environment.signIn = [this](QWindow*, bool createAccount) { return signIn.run(createAccount); };
        // Without a fetch of its own, a test gets one that finishes at once with no tiles.
        environment.fetchShowcase = fetch ? fetch : []() -> QCoro::Task<SignInViewController::Tiles> { co_return std::nullopt; };
        environment.openServerSettings = [this] { ++settingsOpened; };
        environment.reduceMotion = [] { return true; };
        environment.isProduction = production;
        environment.notice = [notice] { return notice; };
        screen = std::make_unique<SignInViewController>(std::vector<ShowcaseTile> {}, std::move(environment));
        screen->resize(1100, 720);
    }
    // A sign-in still waiting ends with the test, and the screen's task runs to its end instead
    // of staying suspended for ever.
    ~SignInScreen()
    {
        if (signIn.waiting)
            signIn.finish();
        // The screen is still alive here, so its task can finish before the members are destroyed.
        // As the last member, screen then goes first, ahead of signIn, which its callbacks use.
        EXPECT_TRUE(waitUntil([this] { return !screen->isAuthenticating(); }));
    }
    ScriptedSignIn signIn;
    int settingsOpened = 0;
    std::unique_ptr<SignInViewController> screen;
};

TEST(SignInViewController, BusyWhileSigningInAndASecondPressIsIgnored)
{
    SignInScreen s;
    s.screen->show();
    QTest::mouseClick(s.screen->signInButton(), Qt::LeftButton);
    EXPECT_TRUE(s.screen->isAuthenticating());
    EXPECT_TRUE(s.screen->signInButton()->isBusy());
    EXPECT_TRUE(s.screen->signInButton()->isSpinning());
    EXPECT_EQ(s.screen->signInButton()->text(), QStringLiteral("Continue in browser"));
    EXPECT_FALSE(s.screen->createAccountButton()->isEnabled());
    EXPECT_FALSE(s.screen->settingsButton()->isEnabled());

    // Called directly, this gets past the disabled button, so the screen's own guard is tested as
    // well as the button's.
    s.screen->createAccount();
    QTest::mouseClick(s.screen->signInButton(), Qt::LeftButton);
    // Still the one entry from the first click: neither the account call nor the second click
    // started a run.
    EXPECT_EQ(s.signIn.calls, std::vector<bool> { false });

    QSignalSpy ended(s.screen.get(), &SignInViewController::authenticationEnded);
    s.signIn.finish();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(s.screen->isAuthenticating());
    EXPECT_EQ(s.screen->signInButton()->text(), QStringLiteral("Sign in"));
    EXPECT_FALSE(s.screen->signInButton()->isSpinning());
    EXPECT_TRUE(s.screen->createAccountButton()->isEnabled());
    EXPECT_TRUE(s.screen->errorLabel()->isHidden());
}

TEST(SignInViewController, CreatingAnAccountOpensTheSignUpFlow)
{
    SignInScreen s;
    s.screen->show();
    QTest::mouseClick(s.screen->createAccountButton(), Qt::LeftButton);
    EXPECT_EQ(s.signIn.calls, std::vector<bool> { true });
    EXPECT_TRUE(s.screen->createAccountButton()->isBusy());
    EXPECT_FALSE(s.screen->signInButton()->isEnabled());
    s.signIn.finish();
}

// The key goes to the screen itself, not to a button, and starts the plain flow.
TEST(SignInViewController, ReturnSignsIn)
{
    SignInScreen s;
    s.screen->show();
    QTest::keyClick(s.screen.get(), Qt::Key_Return);
    EXPECT_EQ(s.signIn.calls, std::vector<bool> { false });
    s.signIn.finish();
}

TEST(SignInViewController, AFailureShowsAsPlainTextUntilTheNextAttempt)
{
    SignInScreen s;
    s.screen->show();
    QSignalSpy ended(s.screen.get(), &SignInViewController::authenticationEnded);
    s.screen->signIn();
    // Markup in the message shows whether the label would interpret it: the tags have to come back
    // as literal text.
    s.signIn.finish(std::make_exception_ptr(OAuthError::discoveryFailed(QStringLiteral("<b>down</b>"))));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(s.screen->errorLabel()->isHidden());
    EXPECT_EQ(s.screen->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(s.screen->errorLabel()->text().contains(QStringLiteral("<b>down</b>")));

    s.screen->signIn();
    // Checked before the attempt ends: starting it is what clears the line.
    EXPECT_TRUE(s.screen->errorLabel()->isHidden());
    // A closed browser sheet is no failure.
    s.signIn.finish(std::make_exception_ptr(OAuthError::cancelled()));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
    EXPECT_TRUE(s.screen->errorLabel()->isHidden());
    EXPECT_FALSE(s.screen->isAuthenticating());
}

TEST(SignInViewController, WhyTheSessionEndedShowsOnTheErrorLineUntilTheNextAttempt)
{
    const QString notice = QStringLiteral("Your session has ended. Please sign in again.");
    SignInScreen s(false, {}, notice);
    s.screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.screen.get()));
    EXPECT_TRUE(s.screen->errorLabel()->isVisible());
    EXPECT_EQ(s.screen->errorLabel()->text(), notice);
    const AntialiasedLabel* line = s.screen->errorLabel();
    // The label's rectangle is mapped into the screen's coordinates, so a line laid out past an
    // edge fails here.
    EXPECT_TRUE(s.screen->rect().contains(QRect(line->mapTo(s.screen.get(), QPoint()), line->size())));

    QTest::mouseClick(s.screen->signInButton(), Qt::LeftButton);
    EXPECT_TRUE(s.screen->errorLabel()->isHidden());
    s.signIn.finish();
}

TEST(SignInViewController, ServerSettingsOnlyOutsideProduction)
{
    SignInScreen preview(false);
    preview.screen->show();
    EXPECT_TRUE(preview.screen->settingsButton()->isVisible());
    QTest::mouseClick(preview.screen->settingsButton(), Qt::LeftButton);
    EXPECT_EQ(preview.settingsOpened, 1);

    SignInScreen production(true);
    production.screen->show();
    EXPECT_FALSE(production.screen->settingsButton()->isVisible());
    // Hiding the button is not the only bar: in production the call itself opens nothing.
    production.screen->openSettings();
    EXPECT_EQ(production.settingsOpened, 0);
}

TEST(SignInViewController, FetchedTilesReachTheMosaicOncePerAppearance)
{
    int fetches = 0;
    SignInScreen s(false, [&fetches]() -> QCoro::Task<SignInViewController::Tiles> {
        ++fetches;
        co_return std::vector<ShowcaseTile> { { QStringLiteral("Fresh"), {}, {}, {} } };
    });
    QSignalSpy fetched(s.screen.get(), &SignInViewController::showcaseFetched);
    s.screen->show();
    ASSERT_TRUE(waitUntil([&] { return fetched.count() == 1; }));
    ASSERT_EQ(s.screen->mosaic()->entries().size(), 1u);
    EXPECT_EQ(s.screen->mosaic()->entries().front()->title, QStringLiteral("Fresh"));
    s.screen->hide();
    s.screen->show();
    ASSERT_TRUE(waitUntil([&] { return fetched.count() == 2; }));
    EXPECT_EQ(fetches, 2);
}

TEST(SignInViewController, NoFreshTilesKeepThePlaceholders)
{
    SignInScreen s;
    QSignalSpy fetched(s.screen.get(), &SignInViewController::showcaseFetched);
    s.screen->show();
    // The signal comes even when the fetch yields nothing, so it can be waited for here too.
    ASSERT_TRUE(waitUntil([&] { return fetched.count() == 1; }));
    EXPECT_EQ(s.screen->mosaic()->entries().size(), 18u);
}

TEST(SignInViewController, TheCardSitsJustBelowTheMiddleAndClearOfTheTop)
{
    SignInScreen s;
    s.screen->show();
    const QRect face = s.screen->card()->face().translated(s.screen->card()->pos());
    // For a height of 720 the middle is 360 and the face sits 10 lower, at 370; across, 1100 / 2 =
    // 550. One pixel of slack covers integer rounding.
    EXPECT_NEAR(face.center().y(), 720 / 2 + 10, 1);
    EXPECT_NEAR(face.center().x(), 1100 / 2, 1);
    s.screen->resize(1100, 300);
    const QRect shortFace = s.screen->card()->face().translated(s.screen->card()->pos());
    // At a height of 300 the same rule would centre the face at 160, but its top is held 12 pixels
    // from the edge instead.
    EXPECT_EQ(shortFace.top(), 12);
}

// An error of one or of four lines, then an attempt that the person cancels in the browser:
// the card is centred again without the error, as it was before any failure.
TEST(SignInViewController, TheCardIsCentredAgainWhenTheErrorGoes)
{
    for (const QString& failure : { QStringLiteral("The server could not be reached."),
             QStringLiteral("A long failure ").repeated(20) }) {
        SCOPED_TRACE(failure.toStdString());
        SignInScreen s;
        s.screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.screen.get()));
        // Measured anew at each call, as both the face and the card's position may change with the
        // error.
        const auto faceCentre = [&] { return s.screen->card()->face().translated(s.screen->card()->pos()).center(); };
        const QPoint before = faceCentre();
        QSignalSpy ended(s.screen.get(), &SignInViewController::authenticationEnded);
        QTest::mouseClick(s.screen->signInButton(), Qt::LeftButton);
        s.signIn.finish(std::make_exception_ptr(OAuthError::discoveryFailed(failure)));
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        ASSERT_TRUE(s.screen->errorLabel()->isVisible());
        // Lets pending layout events run before the card is measured.
        QTest::qWait(0);
        EXPECT_NEAR(faceCentre().y(), 720 / 2 + 10, 1) << "centred with the error";

        QTest::mouseClick(s.screen->signInButton(), Qt::LeftButton);
        // No wait here: the click alone has to clear the error and bring the card back.
        EXPECT_NEAR(faceCentre().y(), before.y(), 1) << "centred while busy";
        s.signIn.finish(std::make_exception_ptr(OAuthError::cancelled()));
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
        QTest::qWait(0);
        EXPECT_NEAR(faceCentre().y(), before.y(), 1);
        EXPECT_NEAR(faceCentre().x(), before.x(), 1);
    }
}

// What the buttons show, sampled from the screen as drawn: the fill beside the title and the
// darkest pixel of the title, in each state a person meets.
TEST(SignInViewController, TheButtonsShowTheirStateInTheirColours)
{
    SignInScreen s;
    s.screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.screen.get()));
    // The card's entrance fade is over.
    ASSERT_TRUE(waitUntil([&] { return !s.screen->card()->graphicsEffect(); }));
    // The pointer starts away from the card, wherever an earlier test left it.
    for (QWidget* button : { static_cast<QWidget*>(s.screen->signInButton()), static_cast<QWidget*>(s.screen->createAccountButton()) }) {
        // Entering and then leaving each button makes it drop a hover state left from before.
        QTest::mouseMove(button, QPoint(20, 20));
        QTest::mouseMove(s.screen.get(), QPoint(4, 4));
    }
    ASSERT_TRUE(waitUntil([&] { return !s.screen->signInButton()->isHovered() && !s.screen->createAccountButton()->isHovered(); }));
    const bool dark = DynamicColor::isDark(s.screen->palette());
    const auto gray = [dark](int step, double alpha = 1.0) {
        QColor colour = Theme::gray(step).resolve(dark);
        colour.setAlphaF(float(alpha));
        return colour;
    };
    struct Drawn {
        QColor fill;
        QColor title;
    };
    // Grabs the screen and reads two colours for a button: the fill 6 pixels in from its left edge
    // at half height, and the title's strongest pixel. Widget positions are used as image pixels,
    // which needs a device pixel ratio of 1.
    const auto drawn = [&](SignInButton* button) {
        const QImage frame = s.screen->grab().toImage();
        const QPoint origin = button->mapTo(s.screen.get(), QPoint());
        Drawn result { frame.pixelColor(origin + QPoint(6, button->height() / 2)), QColor() };
        const SignInButton::ContentLayout layout = button->contentLayout();
        // The title is the pixel furthest from the fill.
        const int fillSum = result.fill.red() + result.fill.green() + result.fill.blue();
        // Below any real distance, so the first pixel is taken even if it equals the fill, and
        // title is a valid colour whenever the loops run.
        int furthest = -1;
        // Leaves out 12 pixels at the top and the bottom, which keeps the button's edges from
        // being taken for text.
        for (int y = 12; y < button->height() - 12; ++y) {
            for (int x = int(layout.titleX); x < int(layout.titleX + layout.titleSize.width()); ++x) {
                const QColor pixel = frame.pixelColor(origin + QPoint(x, y));
                // Compares channel sums: a fill of 240 in each channel sums to 720 and a text
                // pixel of 30 to 90, a distance of 630.
                const int distance = std::abs(pixel.red() + pixel.green() + pixel.blue() - fillSum);
                if (distance > furthest) {
                    furthest = distance;
                    result.title = pixel;
                }
            }
        }
        return result;
    };
    // Every channel has to be within the tolerance by itself, so errors in two channels can't
    // cancel out.
    const auto near = [](const QColor& seen, const QColor& wanted, int tolerance) {
        return std::abs(seen.red() - wanted.red()) <= tolerance && std::abs(seen.green() - wanted.green()) <= tolerance
            && std::abs(seen.blue() - wanted.blue()) <= tolerance;
    };
    // A fill over the card's face, as the screen composes it.
    const QColor face = s.screen->grab().toImage().pixelColor(
        s.screen->card()->mapTo(s.screen.get(), s.screen->card()->face().topLeft() + QPoint(30, 30)));
    // Blends each channel by alpha: with alpha 0.9, a fill of 30 over a face of 250 gives 27 + 25
    // = 52.
    const auto over = [&](const QColor& fill) {
        const double a = fill.alphaF();
        return QColor(int(std::round(fill.red() * a + face.red() * (1 - a))), int(std::round(fill.green() * a + face.green() * (1 - a))),
            int(std::round(fill.blue() * a + face.blue() * (1 - a))));
    };
    SignInButton* primary = s.screen->signInButton();
    SignInButton* secondary = s.screen->createAccountButton();

    // act brings the screen into the state, then the button's fill and title are compared with the
    // wanted colours.
    struct Case {
        const char* name;
        std::function<void()> act;
        SignInButton* button;
        QColor fill;
        QColor title;
    };
    // The order matters, as each act starts from the state the one before left: the pointer moves
    // to the primary, then to the secondary, which is pressed and then released, and that release
    // starts the account flow. Only the primary's hover fill is translucent and goes through over.
    const std::vector<Case> cases {
        { "primary at rest", [] {}, primary, gray(12), gray(1) },
        { "secondary at rest", [] {}, secondary, gray(3), gray(12) },
        { "primary under the pointer", [&] { QTest::mouseMove(primary, QPoint(20, 20)); }, primary, over(gray(12, 0.9)), gray(1) },
        { "secondary under the pointer", [&] { QTest::mouseMove(secondary, QPoint(20, 20)); }, secondary, gray(4), gray(12) },
        { "secondary held down", [&] { QTest::mousePress(secondary, Qt::LeftButton, {}, QPoint(20, 20)); }, secondary, gray(5), gray(12) },
        // Released: the account flow is busy and the other button is disabled.
        { "secondary busy", [&] { QTest::mouseRelease(secondary, Qt::LeftButton, {}, QPoint(20, 20)); }, secondary, gray(3), gray(12) },
        { "primary disabled while the other is busy", [] {}, primary, gray(3), gray(9) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        QTest::qWait(0);
        const Drawn seen = drawn(c.button);
        // Fills are flat, so 2 is enough for rounding; a title's strongest pixel may still be
        // blended by antialiasing, hence 40.
        EXPECT_TRUE(near(seen.fill, c.fill, 2)) << seen.fill.name().toStdString() << " for " << c.fill.name().toStdString();
        EXPECT_TRUE(near(seen.title, c.title, 40)) << seen.title.name().toStdString() << " for " << c.title.name().toStdString();
    }
    EXPECT_TRUE(secondary->isBusy());
    EXPECT_EQ(secondary->text(), QStringLiteral("Continue in browser"));
    EXPECT_FALSE(s.screen->settingsButton()->isEnabled());
    s.signIn.finish(std::make_exception_ptr(OAuthError::cancelled()));
    ASSERT_TRUE(waitUntil([&] { return !s.screen->isAuthenticating(); }));
    // Back to the fill at rest, as the pointer was last on the secondary button.
    EXPECT_TRUE(near(drawn(primary).fill, gray(12), 2));
    EXPECT_TRUE(s.screen->settingsButton()->isEnabled());
}

// The screen over the real browser session, whose browser opens nothing: the sign-in waits
// until the person cancels it.
struct BrowserSignInScreen {
    BrowserSignInScreen()
    {
        SignInViewController::Environment environment;
        environment.signIn = [this](QWindow* anchor, bool) { return signIn(anchor); };
        environment.fetchShowcase = []() -> QCoro::Task<SignInViewController::Tiles> { co_return std::nullopt; };
        environment.reduceMotion = [] { return true; };
        environment.isProduction = false;
        environment.notice = [] { return std::optional<QString>(); };
        // The same wait that session holds, which is how the screen learns of the waiting sign-in
        // and can cancel it.
        environment.browserWait = &wait;
        screen = std::make_unique<SignInViewController>(std::vector<ShowcaseTile> {}, std::move(environment));
        screen->resize(1100, 720);
    }
    // Turns a cancelled outcome into the error that the screen treats as no failure; other
    // outcomes end the task normally. The caller drops the flag for a new account, so both buttons
    // would run the same session.
    QCoro::Task<void> signIn(QWindow* anchor)
    {
        const WebAuthSession::Outcome outcome = co_await session.run(
            QUrl(QStringLiteral("http://127.0.0.1:9/authorize")), QStringLiteral("quenlark"), false, anchor);
        if (outcome.kind == WebAuthSession::Outcome::Kind::cancelled)
            throw OAuthError::cancelled();
    }

    CallbackRouter router { QStringLiteral("quenlark") };
    BrowserSignInWait wait;
    // Uses router and wait, so both are declared before it and outlive it; screen, declared last,
    // goes first.
    BrowserWebAuthSession session { router, [](const QUrl&) { return true; }, wait };
    std::unique_ptr<SignInViewController> screen;
};

// While the browser has the sign-in, the card itself says so and offers Cancel: drawn on the
// card's face, in the card's colours, with no window of its own; Cancel or Escape ends the
// sign-in as a cancel, silently.
TEST(SignInViewController, TheBrowserWaitShowsInTheCardAndCancelEndsIt)
{
    const struct {
        const char* name;
        std::function<void(SignInViewController&)> cancel;
    } cases[] = {
        { "Cancel clicked", [](SignInViewController& screen) { QTest::mouseClick(screen.cancelSignInButton(), Qt::LeftButton); } },
        // Wherever the focus is: the busy button that was clicked keeps it.
        { "Escape pressed", [](SignInViewController& screen) {
             // Looked up when the key is sent; with no focus widget the screen gets the key
             // itself.
             QWidget* focus = QApplication::focusWidget();
             QTest::keyClick(focus ? focus : &screen, Qt::Key_Escape);
         } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BrowserSignInScreen s;
        s.screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.screen.get()));
        s.screen->activateWindow();
        // The Escape case and the focus check below rely on a focus widget, which needs the window
        // to be active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.screen.get()));
        // The entrance fade works through a graphics effect, and pixels sampled during it would be
        // blended.
        ASSERT_TRUE(waitUntil([&] { return !s.screen->card()->graphicsEffect(); }));
        EXPECT_FALSE(s.screen->browserWaitRow()->isVisible());
        const QWidgetList windowsBefore = QApplication::topLevelWidgets();

        QTest::mouseClick(s.screen->signInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return s.screen->browserWaitRow()->isVisible(); }));
        // Return on the busy button still starts nothing more, nor ends the wait.
        QTest::keyClick(s.screen->signInButton(), Qt::Key_Return);
        EXPECT_TRUE(s.wait.isWaiting());
        EXPECT_EQ(QApplication::topLevelWidgets(), windowsBefore);
        EXPECT_TRUE(s.screen->signInButton()->isBusy());

        QTest::qWait(0);
        const QRect face = s.screen->card()->face().translated(s.screen->card()->pos());
        const QWidget* row = s.screen->browserWaitRow();
        const QRect rowRect(row->mapTo(s.screen.get(), QPoint()), row->size());
        EXPECT_TRUE(face.contains(rowRect)) << "row outside the card's face";
        const QRect buttons(s.screen->createAccountButton()->mapTo(s.screen.get(), QPoint()), s.screen->createAccountButton()->size());
        EXPECT_GE(rowRect.top(), buttons.bottom()) << "row over the buttons";

        const QImage frame = s.screen->grab().toImage();
        const QColor faceColour = frame.pixelColor(face.topLeft() + QPoint(30, 30));
        EXPECT_EQ(frame.pixelColor(rowRect.topLeft() + QPoint(1, 1)), faceColour) << "the row paints no ground of its own";
        SignInButton* cancel = s.screen->cancelSignInButton();
        const QPoint cancelAt = cancel->mapTo(s.screen.get(), QPoint(4, cancel->height() / 2));
        const QColor wantedFill = Theme::gray(3).resolve(DynamicColor::isDark(s.screen->palette()));
        EXPECT_EQ(frame.pixelColor(cancelAt).rgb(), wantedFill.rgb());
        // Counts pixels between the row's left edge and Cancel whose lightness, on a scale of 0 to
        // 255, differs from the face by more than 60. More than 50 such pixels pass as drawn text,
        // whatever the wording or font.
        int inked = 0;
        for (int y = rowRect.top(); y <= rowRect.bottom(); ++y) {
            for (int x = rowRect.left(); x < cancel->mapTo(s.screen.get(), QPoint()).x(); ++x) {
                const QColor pixel = frame.pixelColor(x, y);
                inked += std::abs(pixel.lightness() - faceColour.lightness()) > 60;
            }
        }
        EXPECT_GT(inked, 50) << "the text beside Cancel is drawn";

        QSignalSpy ended(s.screen.get(), &SignInViewController::authenticationEnded);
        EXPECT_EQ(QApplication::focusWidget(), s.screen->signInButton()) << "the clicked button keeps the focus";
        c.cancel(*s.screen);
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        EXPECT_FALSE(s.screen->isAuthenticating());
        EXPECT_FALSE(s.screen->browserWaitRow()->isVisible());
        EXPECT_TRUE(s.screen->errorLabel()->isHidden());
        // The shared wait has to be released too, not just the row hidden.
        EXPECT_FALSE(s.wait.isWaiting());
        EXPECT_EQ(s.screen->signInButton()->text(), QStringLiteral("Sign in"));
    }
}

} // namespace

#include "SignInViewControllerTests.moc"
