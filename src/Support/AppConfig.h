#pragma once

#include <QString>
#include <QUrl>
#include <array>
#include <optional>

class BundleInfo;
class UserDefaults;

// How this build was made and what the person chose: the build channel, the service's
// endpoints, the sign-in callback, and the user's settings. Values from the bundle information
// are read once per run; settings are read anew on every access.
namespace AppConfig {

enum class BuildChannel { local, preview, production };
enum class Appearance { system, light, dark };
enum class ReaderMode { reader, web };

std::optional<BuildChannel> buildChannelFromRaw(const QString& raw);
std::optional<Appearance> appearanceFromRaw(const QString& raw);
std::optional<ReaderMode> readerModeFromRaw(const QString& raw);
QString rawValue(Appearance appearance);
QString rawValue(ReaderMode mode);
// Every appearance in the order the appearance picker shows them.
const std::array<Appearance, 3>& allAppearances();

UserDefaults& defaults();

BuildChannel buildChannel();
QString defaultAPIBaseURL();
QString defaultIssuerURL();
// The staging sign-in issuer that developers pair with the local service.
QString stagingIssuerURL();
QUrl apiBaseURL();
void setAPIBaseURL(const QUrl& url);
QUrl issuerURL();
void setIssuerURL(const QUrl& url);
QString callbackScheme();
QString redirectURI();
QUrl webOrigin();
QUrl accountSettingsURL();

Appearance appearance();
ReaderMode readerMode();
// Stored under "readerMode"; the reader panes read it at their next render.
void setReaderMode(ReaderMode mode);
float speechRate();
std::optional<QString> speechVoiceIdentifier();

std::optional<QString> registeredClientID(const QUrl& issuer);
void setRegisteredClientID(const QString& clientID, const QUrl& issuer);
// The sign-in service no longer knows the id: the next sign-in registers again.
void forgetRegisteredClientID(const QUrl& issuer);

// Reads the bundle information from `info` from now on and recomputes the once-per-run
// values; for tests and tools that run outside the packaged application.
void useBundleInfo(const BundleInfo& info);

} // namespace AppConfig
