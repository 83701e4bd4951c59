/*
 * Checks how the developer pane shows, fills in, validates and stores the API and issuer
 * endpoints. Bundle values act as defaults, and stored values override them. Presets only change
 * the fields; save() is the step that validates both, stores them and reports in the status label,
 * and it announces a changed sign-in state when an endpoint differs from the one in use. The build
 * channel decides whether the pane does any of this.
 */
#include "UI/Settings/DeveloperSettingsController.h"

#include "Support/NotificationNames.h"
#include "support/ScopedDefaults.h"
#include "support/State/NotificationRecorder.h"

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

using testing_support::NotificationRecorder;
using testing_support::ScopedDefaults;

namespace {

// Compared in full with the status label, so a new wording in the pane has to be repeated here.
const QString refusal = QStringLiteral(
    "Enter valid HTTPS origins, or HTTP origins on localhost, without paths, credentials, queries, or fragments.");

// Describes a build to ScopedDefaults: its channel and the two endpoints that apply while nothing
// is stored.
QJsonObject bundle(const char* channel)
{
    return QJsonObject {
        {QStringLiteral("QuenlarkBuildChannel"), QString::fromLatin1(channel)},
        {QStringLiteral("QuenlarkAPIBaseURL"), QStringLiteral("https://api.example")},
        {QStringLiteral("QuenlarkAuthKitIssuerURL"), QStringLiteral("https://auth.example")},
    };
}

// A pane of a fresh build whose fields hold `api` and `issuer`, saved.
struct SavedPane {
    // The whole flow runs in the constructor, so a test only looks at the outcome. The fields are
    // filled after ensureViewLoaded and before save, which reads them.
    SavedPane(const char* channel, const char* api, const char* issuer)
        : scope(bundle(channel))
    {
        pane.ensureViewLoaded();
        pane.apiField()->setText(QString::fromLatin1(api));
        pane.issuerField()->setText(QString::fromLatin1(issuer));
        pane.save();
    }

    // The order matters: the scope is set up before the pane reads any configuration, and the
    // recorder exists before save() can post. Destruction runs the other way, with the pane going
    // first.
    ScopedDefaults scope;
    NotificationRecorder recorder;
    DeveloperSettingsController pane;
};

TEST(DeveloperSettingsController, ShowsTheCurrentEndpointsAndFillsPresetsWithoutStoringThem)
{
    ScopedDefaults scope(bundle("local"));
    scope.defaults().setValue(QStringLiteral("apiBaseURL"), QStringLiteral("https://api.other"));
    DeveloperSettingsController pane;
    pane.ensureViewLoaded();
    // Only the API URL is stored, so it wins over the bundle's value, while the issuer still comes
    // from the bundle.
    EXPECT_EQ(pane.apiField()->text(), QStringLiteral("https://api.other"));
    EXPECT_EQ(pane.issuerField()->text(), QStringLiteral("https://auth.example"));
    EXPECT_EQ(pane.apiField()->accessibleName(), QStringLiteral("API base URL"));
    EXPECT_EQ(pane.issuerField()->accessibleName(), QStringLiteral("AuthKit issuer"));

    pane.useLocal();
    EXPECT_EQ(pane.apiField()->text(), QStringLiteral("http://localhost:18081"));
    EXPECT_TRUE(pane.issuerField()->text().startsWith(QLatin1String("https://")));
    pane.useDefaults();
    EXPECT_EQ(pane.apiField()->text(), QStringLiteral("https://api.example"));
    EXPECT_EQ(pane.issuerField()->text(), QStringLiteral("https://auth.example"));
    EXPECT_EQ(scope.defaults().value(QStringLiteral("apiBaseURL")).toString(), QStringLiteral("https://api.other"));
}

TEST(DeveloperSettingsController, RefusesEndpointsThatBreakTheRuleAndStoresNothing)
{
    // Each pair has one good and one bad endpoint, and the good one must not be stored either. The
    // bad ones are plain HTTP on a named host, plain HTTP on a private network address, a path,
    // and a bare "?", which already counts as a query.
    const struct {
        const char* api;
        const char* issuer;
    } cases[] = {
        {"https://api.good", "http://auth.example.net"},
        {"http://10.0.0.2:8080", "https://auth.good"},
        {"https://api.good/v1", "https://auth.good"},
        {"https://api.good", "https://auth.good?"},
    };
    for (const auto& c : cases) {
        SavedPane saved("local", c.api, c.issuer);
        EXPECT_EQ(saved.pane.status()->text(), refusal) << c.api << " " << c.issuer;
        EXPECT_EQ(saved.pane.status()->foregroundRole(), QPalette::WindowText) << "shown as an error";
        EXPECT_TRUE(saved.scope.defaults().value(QStringLiteral("apiBaseURL")).isUndefined()) << c.api;
        EXPECT_TRUE(saved.scope.defaults().value(QStringLiteral("issuerURL")).isUndefined()) << c.issuer;
        EXPECT_EQ(saved.recorder.count(NotificationName::authStateChanged), 0u);
    }
}

TEST(DeveloperSettingsController, SignsOutOnlyWhenAnEndpointChanged)
{
    const struct {
        const char* api;
        const char* issuer;
        bool signsOut;
    } cases[] = {
        {"  https://api.example ", "https://auth.example", false},
        {"https://api.example", "http://127.0.0.1:18081", true},
        {"https://api.example/", "https://auth.example", true},
        {"http://[::1]:9", "https://auth.example", true},
    };
    for (const auto& c : cases) {
        SavedPane saved("preview", c.api, c.issuer);
        EXPECT_EQ(saved.pane.status()->text(), c.signsOut ? QStringLiteral("Endpoints saved. Sign in again to continue.")
                                                          : QStringLiteral("Endpoints saved."))
            << c.api;
        EXPECT_EQ(saved.recorder.count(NotificationName::authStateChanged), c.signsOut ? 1u : 0u) << c.api;
        EXPECT_EQ(AppConfig::apiBaseURL(), QUrl(QString::fromLatin1(c.api).trimmed())) << c.api;
        EXPECT_EQ(AppConfig::issuerURL(), QUrl(QString::fromLatin1(c.issuer))) << c.api;
        // The trimmed text is stored even when it equals the bundle's default, as in the first
        // row.
        EXPECT_EQ(saved.scope.defaults().string(QStringLiteral("apiBaseURL")), QString::fromLatin1(c.api).trimmed());
    }
}

TEST(DeveloperSettingsController, DoesNothingInAProductionBuild)
{
    // Both endpoints would be accepted on another channel, so the channel alone keeps save() from
    // storing them or reporting anything.
    SavedPane saved("production", "https://api.other", "https://auth.other");
    EXPECT_TRUE(saved.pane.apiField()->isHidden());
    EXPECT_TRUE(saved.scope.defaults().value(QStringLiteral("apiBaseURL")).isUndefined());
    EXPECT_TRUE(saved.pane.status()->text().isEmpty());
}

} // namespace
