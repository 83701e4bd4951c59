/*
 * Answers configuration questions from three layers: values built in here, the bundle information
 * that may replace them, and the user defaults. The packaged values are gathered on first use and
 * kept in packagedCache until useBundleInfo empties it. An endpoint comes from the defaults only
 * outside the production channel, and otherwise from the packaged values. The user's settings go
 * straight to the defaults, with a fallback for missing or unknown values.
 */
#include "Support/AppConfig.h"

#include "Platform/BundleInfo.h"
#include "Platform/UserDefaults.h"
#include "Support/URLPolicy.h"

#include <QJsonValue>
#include <QMutex>
#include <algorithm>
#include <cmath>
#include <limits>

namespace AppConfig {
namespace {

const QString builtInAPIBaseURL = QStringLiteral("https://api.quenlark.app");
const QString builtInIssuerURL = QStringLiteral("https://auth.quenlark.app");
const QString builtInStagingIssuerURL = QStringLiteral("https://auth.staging.quenlark.app");
const QString builtInWebOrigin = QStringLiteral("https://quenlark.app");
const QString builtInCallbackScheme = QStringLiteral("quenlark");

const QString apiBaseURLKey = QStringLiteral("apiBaseURL");
const QString issuerURLKey = QStringLiteral("issuerURL");
const QString clientIDKeyPrefix = QStringLiteral("oauthClientID.");

struct PackagedValues {
    QString apiBaseURL;
    QString issuerURL;
    QString callbackScheme;
    QString webOrigin;
};

QMutex packagedMutex;
std::optional<BundleInfo> bundleOverride;
std::optional<PackagedValues> packagedCache;

const BundleInfo& bundle()
{
    return bundleOverride ? *bundleOverride : BundleInfo::main();
}

// Fills the cache on first use and returns a copy made under the lock, so a later useBundleInfo
// does not alter what a caller already holds. Each field falls back separately: a bundle that
// names only the web origin keeps the other three built-in values.
PackagedValues packaged()
{
    QMutexLocker lock(&packagedMutex);
    if (!packagedCache) {
        const BundleInfo& info = bundle();
        packagedCache = PackagedValues {
            info.string(QStringLiteral("QuenlarkAPIBaseURL")).value_or(builtInAPIBaseURL),
            info.string(QStringLiteral("QuenlarkAuthKitIssuerURL")).value_or(builtInIssuerURL),
            info.string(QStringLiteral("QuenlarkCallbackScheme")).value_or(builtInCallbackScheme),
            info.string(QStringLiteral("QuenlarkWebOrigin")).value_or(builtInWebOrigin),
        };
    }
    return *packagedCache;
}

// Picks the stored endpoint only outside production and only if it passes validation; in every
// other case the packaged text is used, without that check.
QUrl endpoint(const QString& key, const QString& packagedText)
{
    if (buildChannel() != BuildChannel::production) {
        // The settings file can be edited by hand: a stored endpoint obeys the same rule as
        // one typed in the Developer pane, or the packaged one is used.
        if (const auto stored = defaults().string(key)) {
            if (auto url = URLPolicy::validatedEndpoint(*stored))
                return *url;
        }
    }
    return QUrl(packagedText);
}

// Production ignores stored endpoints when reading, so it does not write them either. The URL is
// not validated here; endpoint does that on each read.
void setEndpoint(const QString& key, const QUrl& url)
{
    if (buildChannel() == BuildChannel::production)
        return;
    defaults().setValue(key, url.toString());
}

// Each issuer has its own entry, keyed by the URL's exact text: the same issuer with and without a
// closing slash has two.
QString clientIDKey(const QUrl& issuer)
{
    return clientIDKeyPrefix + issuer.toString();
}

} // namespace

std::optional<BuildChannel> buildChannelFromRaw(const QString& raw)
{
    if (raw == QLatin1String("local"))
        return BuildChannel::local;
    if (raw == QLatin1String("preview"))
        return BuildChannel::preview;
    if (raw == QLatin1String("production"))
        return BuildChannel::production;
    return std::nullopt;
}

// Inverts rawValue by trying each listed appearance, so a new one must be added both there and in
// allAppearances to be read back.
std::optional<Appearance> appearanceFromRaw(const QString& raw)
{
    for (Appearance appearance : allAppearances()) {
        if (rawValue(appearance) == raw)
            return appearance;
    }
    return std::nullopt;
}

std::optional<ReaderMode> readerModeFromRaw(const QString& raw)
{
    for (ReaderMode mode : {ReaderMode::reader, ReaderMode::web}) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString rawValue(Appearance appearance)
{
    switch (appearance) {
    case Appearance::light:
        return QStringLiteral("light");
    case Appearance::dark:
        return QStringLiteral("dark");
    case Appearance::system:
        // Leaves the switch for the shared return below, which also gives a text to a value
        // outside the enumeration.
        break;
    }
    return QStringLiteral("system");
}

QString rawValue(ReaderMode mode)
{
    return mode == ReaderMode::web ? QStringLiteral("web") : QStringLiteral("reader");
}

const std::array<Appearance, 3>& allAppearances()
{
    static const std::array<Appearance, 3> all {Appearance::system, Appearance::light, Appearance::dark};
    return all;
}

UserDefaults& defaults()
{
    return UserDefaults::standard();
}

BuildChannel buildChannel()
{
    const auto raw = bundle().string(QStringLiteral("QuenlarkBuildChannel"));
    // A missing or unknown channel counts as production, the strictest one for endpoints. The
    // match is case-sensitive, so "Preview" is production too.
    return raw ? buildChannelFromRaw(*raw).value_or(BuildChannel::production) : BuildChannel::production;
}

QString defaultAPIBaseURL()
{
    return packaged().apiBaseURL;
}

QString defaultIssuerURL()
{
    return packaged().issuerURL;
}

QString stagingIssuerURL()
{
    // Unlike the default issuer, this one cannot be replaced by the bundle information.
    return builtInStagingIssuerURL;
}

QUrl apiBaseURL()
{
    return endpoint(apiBaseURLKey, defaultAPIBaseURL());
}

void setAPIBaseURL(const QUrl& url)
{
    setEndpoint(apiBaseURLKey, url);
}

QUrl issuerURL()
{
    return endpoint(issuerURLKey, defaultIssuerURL());
}

void setIssuerURL(const QUrl& url)
{
    setEndpoint(issuerURLKey, url);
}

QString callbackScheme()
{
    return packaged().callbackScheme;
}

QString redirectURI()
{
    return callbackScheme() + QStringLiteral("://auth/callback");
}

QUrl webOrigin()
{
    return QUrl(packaged().webOrigin);
}

QUrl accountSettingsURL()
{
    QString origin = packaged().webOrigin;
    // Removes every closing slash, so an origin ending in "//" still gets a single slash before
    // "settings".
    while (origin.endsWith(QLatin1Char('/')))
        origin.chop(1);
    return QUrl(origin + QStringLiteral("/settings"));
}

Appearance appearance()
{
    const auto raw = defaults().string(QStringLiteral("appearance"));
    return raw ? appearanceFromRaw(*raw).value_or(Appearance::system) : Appearance::system;
}

ReaderMode readerMode()
{
    const auto raw = defaults().string(QStringLiteral("readerMode"));
    // An empty optional equals no text, so a missing setting gives the reader, as does any text
    // other than "web".
    return raw == QLatin1String("web") ? ReaderMode::web : ReaderMode::reader;
}

void setReaderMode(ReaderMode mode)
{
    defaults().setValue(QStringLiteral("readerMode"), rawValue(mode));
}

// Gives a rate from 0.3 to 0.8: a stored 0.1 becomes 0.3, 0.6 stays, and 1.2 becomes 0.8. A
// missing value or one that is not a number, such as the text "0.6", gives 0.5.
float speechRate()
{
    const QJsonValue stored = defaults().value(QStringLiteral("speechRate"));
    if (!stored.isDouble())
        return 0.5f;
    const double value = stored.toDouble();
    // Tested before narrowing, because converting a double beyond float's range is undefined. So
    // 1e300 gives 0.5, not the upper limit.
    if (!std::isfinite(value) || std::abs(value) > std::numeric_limits<float>::max())
        return 0.5f;
    return std::clamp(static_cast<float>(value), 0.3f, 0.8f);
}

std::optional<QString> speechVoiceIdentifier()
{
    return defaults().string(QStringLiteral("speechVoiceIdentifier"));
}

std::optional<QString> registeredClientID(const QUrl& issuer)
{
    return defaults().string(clientIDKey(issuer));
}

void setRegisteredClientID(const QString& clientID, const QUrl& issuer)
{
    defaults().setValue(clientIDKey(issuer), clientID);
}

void forgetRegisteredClientID(const QUrl& issuer)
{
    defaults().remove(clientIDKey(issuer));
}

void useBundleInfo(const BundleInfo& info)
{
    QMutexLocker lock(&packagedMutex);
    // Both changes happen under one lock, so packaged() cannot refill the cache from the old
    // information between them.
    bundleOverride = info;
    packagedCache.reset();
}

} // namespace AppConfig
