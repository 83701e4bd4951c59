#include "Support/AppConfig.h"

#include "support/ScopedDefaults.h"

#include <gtest/gtest.h>

using testing_support::ScopedDefaults;

namespace {

QJsonObject bundle(const QJsonValue& channel)
{
    QJsonObject entries {
        {QStringLiteral("QuenlarkAPIBaseURL"), QStringLiteral("https://api.example")},
        {QStringLiteral("QuenlarkAuthKitIssuerURL"), QStringLiteral("https://auth.example")},
    };
    if (!channel.isUndefined())
        entries.insert(QStringLiteral("QuenlarkBuildChannel"), channel);
    return entries;
}

} // namespace

TEST(AppConfig, BuildChannelIsProductionUnlessExactlyNamed)
{
    const struct {
        QJsonValue raw;
        AppConfig::BuildChannel expected;
    } cases[] = {
        {QStringLiteral("local"), AppConfig::BuildChannel::local},
        {QStringLiteral("preview"), AppConfig::BuildChannel::preview},
        {QStringLiteral("production"), AppConfig::BuildChannel::production},
        {QStringLiteral("Local"), AppConfig::BuildChannel::production},
        {QJsonValue(1), AppConfig::BuildChannel::production},
        {QJsonValue(QJsonValue::Undefined), AppConfig::BuildChannel::production},
    };
    for (const auto& c : cases) {
        ScopedDefaults scope(bundle(c.raw));
        EXPECT_EQ(AppConfig::buildChannel(), c.expected) << c.raw.toString().toStdString();
    }
}

TEST(AppConfig, EndpointOverridesApplyOnlyOutsideProduction)
{
    {
        ScopedDefaults scope(bundle(QStringLiteral("production")));
        scope.defaults().setValue(QStringLiteral("apiBaseURL"), QStringLiteral("http://127.0.0.1:9"));
        EXPECT_EQ(AppConfig::apiBaseURL(), QUrl(QStringLiteral("https://api.example")));
        AppConfig::setIssuerURL(QUrl(QStringLiteral("https://elsewhere.example")));
        EXPECT_TRUE(scope.defaults().value(QStringLiteral("issuerURL")).isUndefined());
    }
    {
        ScopedDefaults scope(bundle(QStringLiteral("preview")));
        scope.defaults().setValue(QStringLiteral("issuerURL"), QString());
        EXPECT_EQ(AppConfig::issuerURL(), QUrl(QStringLiteral("https://auth.example")));
        AppConfig::setAPIBaseURL(QUrl(QStringLiteral("http://127.0.0.1:9/")));
        EXPECT_EQ(AppConfig::apiBaseURL(), QUrl(QStringLiteral("http://127.0.0.1:9/")));
        scope.defaults().setValue(QStringLiteral("apiBaseURL"), QStringLiteral("http://exa mple"));
        EXPECT_EQ(AppConfig::apiBaseURL(), QUrl(QStringLiteral("https://api.example")));
    }
}

TEST(AppConfig, StoredEndpointsThatBreakTheEndpointRuleFallBackToTheBuildDefaults)
{
    // A settings file edited by hand must not send the session's token to a plain-http host
    // or another scheme.
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"http://example.com", "https://api.example"},
        {"http://192.168.1.20:8080", "https://api.example"},
        {"ftp://api.example", "https://api.example"},
        {"file:///etc/passwd", "https://api.example"},
        {"https://user@api.other", "https://api.example"},
        {"https://api.other/v1", "https://api.example"},
        {"https://api.other", "https://api.other"},
        {"http://localhost:18081", "http://localhost:18081"},
    };
    for (const auto& c : cases) {
        ScopedDefaults scope(bundle(QStringLiteral("local")));
        scope.defaults().setValue(QStringLiteral("apiBaseURL"), QString::fromLatin1(c.stored));
        scope.defaults().setValue(QStringLiteral("issuerURL"), QString::fromLatin1(c.stored));
        const QString expectedIssuer = QString::fromLatin1(c.expected) == QLatin1String("https://api.example")
            ? QStringLiteral("https://auth.example")
            : QString::fromLatin1(c.expected);
        EXPECT_EQ(AppConfig::apiBaseURL(), QUrl(QString::fromLatin1(c.expected))) << c.stored;
        EXPECT_EQ(AppConfig::issuerURL(), QUrl(expectedIssuer)) << c.stored;
    }
}

TEST(AppConfig, SettingsFallBackToTheirDefaults)
{
    ScopedDefaults scope(bundle(QStringLiteral("local")));
    UserDefaults& defaults = scope.defaults();
    EXPECT_EQ(AppConfig::appearance(), AppConfig::Appearance::system);
    defaults.setValue(QStringLiteral("appearance"), QStringLiteral("Dark"));
    EXPECT_EQ(AppConfig::appearance(), AppConfig::Appearance::system);
    defaults.setValue(QStringLiteral("appearance"), QStringLiteral("dark"));
    EXPECT_EQ(AppConfig::appearance(), AppConfig::Appearance::dark);
    defaults.setValue(QStringLiteral("readerMode"), QStringLiteral("Web"));
    EXPECT_EQ(AppConfig::readerMode(), AppConfig::ReaderMode::reader);
    defaults.setValue(QStringLiteral("readerMode"), QStringLiteral("web"));
    EXPECT_EQ(AppConfig::readerMode(), AppConfig::ReaderMode::web);

    const struct {
        QJsonValue stored;
        float expected;
    } rates[] = {
        {1.0, 0.8f}, {0.1, 0.3f}, {0.65, 0.65f}, {QStringLiteral("0.6"), 0.5f}, {QJsonValue(QJsonValue::Undefined), 0.5f}, {1e300, 0.5f},
    };
    for (const auto& rate : rates) {
        defaults.setValue(QStringLiteral("speechRate"), rate.stored);
        EXPECT_FLOAT_EQ(AppConfig::speechRate(), rate.expected);
    }
}

TEST(AppConfig, CallbackAndClientIDKeys)
{
    {
        ScopedDefaults scope(QJsonObject {});
        EXPECT_EQ(AppConfig::redirectURI(), QStringLiteral("quenlark://auth/callback"));
        EXPECT_EQ(AppConfig::buildChannel(), AppConfig::BuildChannel::production);
    }
    ScopedDefaults scope(bundle(QStringLiteral("local")));
    const QUrl withSlash(QStringLiteral("https://auth.example/"));
    const QUrl withoutSlash(QStringLiteral("https://auth.example"));
    AppConfig::setRegisteredClientID(QStringLiteral("client-a"), withSlash);
    EXPECT_EQ(AppConfig::registeredClientID(withSlash), QStringLiteral("client-a"));
    EXPECT_FALSE(AppConfig::registeredClientID(withoutSlash).has_value());
    EXPECT_TRUE(scope.defaults().string(QStringLiteral("oauthClientID.https://auth.example/")).has_value());
    AppConfig::forgetRegisteredClientID(withSlash);
    EXPECT_FALSE(AppConfig::registeredClientID(withSlash).has_value());
}
