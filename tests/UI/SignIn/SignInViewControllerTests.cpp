#include "support/Await.h"

#include "Auth/OAuthError.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/SignIn/SignInButton.h"
#include "UI/SignIn/SignInCardView.h"
#include "UI/SignIn/SignInMosaicView.h"
#include "UI/SignIn/SignInViewController.h"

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
    QCoro::Task<void> run(bool createAccount)
    {
        calls.push_back(createAccount);
        co_await qCoro(this, &ScriptedSignIn::ended);
        if (failure)
            std::rethrow_exception(failure);
    }
    void finish(std::exception_ptr outcome = {})
    {
        failure = outcome;
        Q_EMIT ended();
    }

    std::vector<bool> calls;
    std::exception_ptr failure;

Q_SIGNALS:
    void ended();
};

struct SignInScreen {
    explicit SignInScreen(bool production = false, std::function<QCoro::Task<SignInViewController::Tiles>()> fetch = {},
        std::optional<QString> notice = std::nullopt)
    {
        SignInViewController::Environment environment;
        environment.signIn = [this](QWindow*, bool createAccount) { return signIn.run(createAccount); };
        environment.fetchShowcase = fetch ? fetch : []() -> QCoro::Task<SignInViewController::Tiles> { co_return std::nullopt; };
        environment.openServerSettings = [this] { ++settingsOpened; };
        environment.reduceMotion = [] { return true; };
        environment.isProduction = production;
        environment.notice = [notice] { return notice; };
        screen = std::make_unique<SignInViewController>(std::vector<ShowcaseTile> {}, std::move(environment));
        screen->resize(1100, 720);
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

    s.screen->createAccount();
    QTest::mouseClick(s.screen->signInButton(), Qt::LeftButton);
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
    s.signIn.finish(std::make_exception_ptr(OAuthError::discoveryFailed(QStringLiteral("<b>down</b>"))));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_FALSE(s.screen->errorLabel()->isHidden());
    EXPECT_EQ(s.screen->errorLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(s.screen->errorLabel()->text().contains(QStringLiteral("<b>down</b>")));

    s.screen->signIn();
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
    ASSERT_TRUE(waitUntil([&] { return fetched.count() == 1; }));
    EXPECT_EQ(s.screen->mosaic()->entries().size(), 18u);
}

TEST(SignInViewController, TheCardSitsJustBelowTheMiddleAndClearOfTheTop)
{
    SignInScreen s;
    s.screen->show();
    const QRect face = s.screen->card()->face().translated(s.screen->card()->pos());
    EXPECT_NEAR(face.center().y(), 720 / 2 + 10, 1);
    EXPECT_NEAR(face.center().x(), 1100 / 2, 1);
    s.screen->resize(1100, 300);
    const QRect shortFace = s.screen->card()->face().translated(s.screen->card()->pos());
    EXPECT_EQ(shortFace.top(), 12);
}

} // namespace

#include "SignInViewControllerTests.moc"
