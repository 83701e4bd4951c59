/*
 * Checks the general pane: the account block, the link to the web account, the version text and
 * the update controls. Account supplies the pane with getters over plain fields, so a test sets
 * those fields first, then builds the pane and reads its widgets. An account without an email
 * counts as signed out, whatever else it holds. The pure parts, such as titles, initials and URLs,
 * are called as static functions without a pane. The updater is optional, and its controls exist
 * only when one is passed in.
 */
#include "UI/Settings/GeneralSettingsController.h"

#include "Platform/BundleInfo.h"
#include "SettingsFakes.h"
#include "UI/Settings/AccountAvatarBackground.h"
#include "support/ScopedDefaults.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

using testing_support::FakeUpdater;
using testing_support::ScopedDefaults;

namespace {

// Stands in for the signed-in account. An empty email means signed out.
struct Account {
    std::optional<QString> email;
    std::optional<QString> username;
    std::optional<QString> name;
    std::optional<QString> keyringProblem;
    // Counts reads of the user name, so a test can prove that the pane did not ask for it.
    int usernameReads = 0;

    // The getters capture this and read the fields at the time of the call, so the Account must
    // stay where it is and outlive the pane; the tests declare it first for that reason. They are
    // matched by position, and as they return the same type, a swapped pair would still compile.
    // The fourth one always answers with nothing.
    SettingsAccountSource source()
    {
        return {[this] { return email; },
            [this] {
                ++usernameReads;
                return username;
            },
            [this] { return name; }, [] { return std::optional<QString>(); }, [this] { return keyringProblem; }};
    }
};

// Searches all descendants by accessible name or object name, since some labels are found by one
// and some by the other. The first match wins, and the result is null when there is none.
QLabel* labelNamed(const QWidget& pane, const QString& name)
{
    for (QLabel* label : pane.findChildren<QLabel*>()) {
        if (label->accessibleName() == name || label->objectName() == name)
            return label;
    }
    return nullptr;
}

// Compares the whole text, so "Check now…" needs its ellipsis character. Returns null when no
// button matches, which the update test uses to prove absence.
QPushButton* buttonTitled(const QWidget& pane, const QString& title)
{
    for (QPushButton* button : pane.findChildren<QPushButton*>()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

TEST(GeneralSettingsController, TitlesTheAccountFromItsNameAndUserName)
{
    // Names are trimmed before use. A user name equal to the title gives no subtitle, as with "ada
    // " and " ada". Without a name the user name becomes the title, and a blank name with no user
    // name ends at the generic title, whose initials are then QA.
    const struct {
        std::optional<QString> name;
        std::optional<QString> username;
        QString title;
        std::optional<QString> subtitle;
        QString initials;
    } cases[] = {
        {QStringLiteral("  Ada Lovelace \n"), QStringLiteral("ada"), QStringLiteral("Ada Lovelace"), QStringLiteral("ada"),
            QStringLiteral("AL")},
        {QStringLiteral("ada "), QStringLiteral(" ada"), QStringLiteral("ada"), std::nullopt, QStringLiteral("A")},
        {std::nullopt, QStringLiteral("ada byron"), QStringLiteral("ada byron"), std::nullopt, QStringLiteral("AB")},
        {QStringLiteral(" "), std::nullopt, QStringLiteral("Quenlark account"), std::nullopt, QStringLiteral("QA")},
    };
    for (const auto& c : cases) {
        const auto identity = GeneralSettingsController::accountIdentity(c.name, c.username);
        EXPECT_EQ(identity.title, c.title);
        EXPECT_EQ(identity.subtitle, c.subtitle) << c.title.toStdString();
        EXPECT_EQ(GeneralSettingsController::initials(identity.title), c.initials);
    }
    // Initials come from the first two words, not the first and last: this gives GB, not GH. An
    // empty title has none.
    EXPECT_EQ(GeneralSettingsController::initials(QStringLiteral("grace brewster hopper")), QStringLiteral("GB"));
    EXPECT_EQ(GeneralSettingsController::initials(QString()), QString());
    // Whole characters, also outside the basic plane: never half of a surrogate pair.
    const struct {
        // The script letters and the emoji each take two QChars in UTF-16, so taking one QChar per
        // word would cut them in half. The letters are also upper-cased, é to É, while the emoji
        // stays as it is.
        const char* name;
        const char* initials;
    } wide[] = {
        {"𝒜da 𝔅yron", "𝒜𝔅"},
        {"😀 smile", "😀S"},
        {"émile zola", "ÉZ"},
    };
    for (const auto& c : wide)
        EXPECT_EQ(GeneralSettingsController::initials(QString::fromUtf8(c.name)), QString::fromUtf8(c.initials)) << c.name;
}

TEST(GeneralSettingsController, OpensTheLocalWebApplicationOnlyForALocalAPI)
{
    ScopedDefaults scope;
    // The port of the API plays no part, as a local API always leads to localhost:3000, and the
    // case of the host name does not matter. The IPv6 loopback address is not treated as local
    // here and gets the configured web origin.
    const struct {
        const char* api;
        bool local;
    } cases[] = {
        {"http://127.0.0.1:18081", true},
        {"http://LOCALHOST:9", true},
        {"http://[::1]:18081", false},
        {"https://api.quenlark.app", false},
    };
    for (const auto& c : cases) {
        const QUrl url = GeneralSettingsController::webAccountURL(QUrl(QString::fromLatin1(c.api)));
        EXPECT_EQ(url.path(), QStringLiteral("/settings")) << c.api;
        EXPECT_EQ(QUrlQuery(url).query(), QStringLiteral("section=account")) << c.api;
        if (c.local)
            EXPECT_EQ(url.toString(QUrl::RemoveQuery), QStringLiteral("http://localhost:3000/settings")) << c.api;
        else
            EXPECT_EQ(url.host(), AppConfig::webOrigin().host()) << c.api;
    }
}

TEST(GeneralSettingsController, NamesTheVersionAndBuildOrWhatStandsInForThem)
{
    // With an empty bundle, "Development" replaces the version and "local" the build number.
    EXPECT_EQ(GeneralSettingsController::versionText(BundleInfo(QJsonObject())), QStringLiteral("Version Development (local)"));
    EXPECT_EQ(GeneralSettingsController::versionText(BundleInfo(QJsonObject {
                  {QStringLiteral("BundleVersion"), QStringLiteral("1.4.0")},
                  {QStringLiteral("BundleBuild"), QStringLiteral("812")},
              })),
        QStringLiteral("Version 1.4.0 (812)"));
}

TEST(GeneralSettingsController, SignedOutShowsNoAccountAndNeverAsksForTheUserName)
{
    ScopedDefaults scope;
    Account account;
    // Name and user name are set but the email is not, so the pane has to ignore both. The avatar
    // then has no initials at all, rather than the QA that the generic title would give.
    account.name = QStringLiteral("Ada");
    account.username = QStringLiteral("ada");
    GeneralSettingsController pane(nullptr, account.source());
    pane.ensureViewLoaded();
    pane.viewWillAppear();

    EXPECT_EQ(labelNamed(pane, QStringLiteral("Name"))->text(), QStringLiteral("Quenlark account"));
    EXPECT_EQ(labelNamed(pane, QStringLiteral("Email"))->text(), QStringLiteral("Not signed in"));
    EXPECT_TRUE(labelNamed(pane, QStringLiteral("Username"))->isHidden());
    EXPECT_EQ(pane.findChild<AccountAvatarBackground*>()->initials(), QString());
    QPushButton* manage = buttonTitled(pane, QStringLiteral("Manage account"));
    EXPECT_FALSE(manage->isEnabled());
    EXPECT_EQ(manage->toolTip(), QStringLiteral("Sign in to manage your account"));
    EXPECT_FALSE(buttonTitled(pane, QStringLiteral("Sign Out"))->isEnabled());
    // Holds over both the loading and the appearing of the pane.
    EXPECT_EQ(account.usernameReads, 0);
}

TEST(GeneralSettingsController, SaysBelowTheAccountWhenTheKeyringCouldNotKeepTheSignIn)
{
    ScopedDefaults scope;
    const QString problem = QStringLiteral("No keyring is available to keep your sign-in.");
    // The note needs both a signed-in account and a problem: the third row has the problem but no
    // email, so it stays hidden.
    const struct {
        std::optional<QString> email;
        std::optional<QString> problem;
        bool shown;
    } cases[] = {
        {QStringLiteral("ada@example.com"), problem, true},
        {QStringLiteral("ada@example.com"), std::nullopt, false},
        {std::nullopt, problem, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email.value_or(QStringLiteral("signed out")).toStdString() + (c.problem ? " with a problem" : ""));
        Account account;
        account.email = c.email;
        account.keyringProblem = c.problem;
        GeneralSettingsController pane(nullptr, account.source());
        pane.ensureViewLoaded();
        pane.resize(600, 600);
        // isVisible() is true only when the ancestors are shown as well, so the pane has to be on
        // screen for the check below to mean anything.
        pane.show();
        pane.viewWillAppear();
        QLabel* note = labelNamed(pane, QStringLiteral("keyringProblem"));
        ASSERT_TRUE(note);
        EXPECT_EQ(note->isVisible(), c.shown);
        if (c.shown) {
            EXPECT_EQ(note->text(), problem);
            // Maps the note's corner into the pane's coordinates and requires its whole rectangle
            // to lie inside, so a note pushed out of or cut off by the 600x600 pane fails.
            EXPECT_TRUE(pane.rect().contains(QRect(note->mapTo(&pane, QPoint()), note->size())));
        }
    }
}

TEST(GeneralSettingsController, SignedInShowsTheServicesTextsAsPlainText)
{
    ScopedDefaults scope;
    Account account;
    account.email = QStringLiteral("<b>ada</b>@example.com");
    account.name = QStringLiteral("<i>Ada</i> Lovelace");
    account.username = QStringLiteral("ada");
    GeneralSettingsController pane(nullptr, account.source());
    // There is no viewWillAppear here: loading alone has to fill in the account.
    pane.ensureViewLoaded();

    for (const QString& name : {QStringLiteral("Name"), QStringLiteral("Username"), QStringLiteral("Email")}) {
        QLabel* label = labelNamed(pane, name);
        ASSERT_TRUE(label) << name.toStdString();
        // By default a QLabel guesses the format and would render the tags in these texts as
        // markup; plain text shows them as they were received.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << name.toStdString();
    }
    EXPECT_EQ(labelNamed(pane, QStringLiteral("Email"))->text(), QStringLiteral("<b>ada</b>@example.com"));
    EXPECT_EQ(labelNamed(pane, QStringLiteral("Name"))->text(), QStringLiteral("<i>Ada</i> Lovelace"));
    EXPECT_FALSE(labelNamed(pane, QStringLiteral("Username"))->isHidden());
    // The initials come from the raw text too: the first word starts with "<" and the second is
    // "Lovelace".
    EXPECT_EQ(pane.findChild<AccountAvatarBackground*>()->initials(), QStringLiteral("<L"));
    EXPECT_TRUE(buttonTitled(pane, QStringLiteral("Manage account"))->isEnabled());
    EXPECT_TRUE(buttonTitled(pane, QStringLiteral("Sign Out"))->isEnabled());
}

// A build without an updater is updated by the distribution: the pane offers nothing it cannot do.
TEST(GeneralSettingsController, UpdateControlsFollowTheUpdaterAndAreNotThereWithoutOne)
{
    ScopedDefaults scope;
    Account account;
    {
        GeneralSettingsController pane(nullptr, account.source());
        pane.ensureViewLoaded();
        EXPECT_EQ(pane.findChild<QCheckBox*>(), nullptr);
        EXPECT_EQ(buttonTitled(pane, QStringLiteral("Check now…")), nullptr);
        EXPECT_EQ(labelNamed(pane, QStringLiteral("updatesExplanation")), nullptr);
    }
    // Declared before the pane that holds a pointer to it, so it is destroyed after the pane.
    FakeUpdater updater;
    GeneralSettingsController pane(&updater, account.source());
    pane.ensureViewLoaded();
    auto* automatic = pane.findChild<QCheckBox*>();
    QPushButton* checkNow = buttonTitled(pane, QStringLiteral("Check now…"));
    EXPECT_EQ(automatic->text(), QStringLiteral("Check for updates automatically"));
    EXPECT_TRUE(automatic->isEnabled());
    EXPECT_TRUE(automatic->isChecked());
    EXPECT_EQ(labelNamed(pane, QStringLiteral("updatesExplanation"))->text(),
        QStringLiteral("Quenlark will notify you when an update is ready to install."));

    automatic->click();
    EXPECT_FALSE(updater.automatic);
    checkNow->click();
    EXPECT_EQ(updater.checks, 1);
    // The loaded pane has to follow the updater by itself, as nothing reloads it between these
    // steps.
    updater.setCanCheck(false);
    EXPECT_FALSE(checkNow->isEnabled());
    updater.setCanCheck(true);
    EXPECT_TRUE(checkNow->isEnabled());
}

} // namespace
