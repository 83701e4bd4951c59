// The application's launch as the launch benchmark measures it: a signed-in user whose
// startup snapshot is on disk (written by the benchmark beforehand). The session comes from
// an in-memory secret store, as no Secret Service runs on the benchmark machine; nothing else
// differs from the application's own start.

#include "FirstPaintReport.h"

#include "App/AppDelegate.h"
#include "App/QuenlarkApplication.h"
#include "Auth/AuthStore.h"
#include "Auth/SessionStore.h"
#include "Auth/StoredSession.h"
#include "Platform/InMemorySecretStore.h"
#include "State/AppState.h"
#include "Support/AppConfig.h"
#include "Support/DetachedTask.h"
#include "Support/Keychain.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

QString base64URL(const QJsonObject& object)
{
    return QString::fromLatin1(QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64(
        QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A session of the benchmark's user, valid for an hour; the client reads its claims only.
StoredSession benchSession()
{
    const qint64 expiry = QDateTime::currentSecsSinceEpoch() + 3600;
    const QJsonObject claims {
        {QStringLiteral("sub"), QStringLiteral("bench-user")},
        {QStringLiteral("iss"), AuthStore::normalizedIssuer(AppConfig::issuerURL())},
        {QStringLiteral("email"), QStringLiteral("bench@quenlark.test")},
        {QStringLiteral("exp"), expiry},
    };
    const QString token = base64URL({{QStringLiteral("alg"), QStringLiteral("none")}}) + u'.' + base64URL(claims) + u'.';
    StoredSession session;
    session.accessToken = token;
    session.idToken = token;
    session.expiresAt = QDateTime::fromSecsSinceEpoch(expiry);
    return session;
}

} // namespace

int main(int argc, char** argv)
{
    QuenlarkApplication app(argc, argv);
    InMemorySecretStore secrets;
    SecretStore::setShared(&secrets);
    // The in-memory store answers at once: the session is kept when this returns.
    const SessionStore sessions(Keychain::session());
    detach(sessions.save(benchSession()));

    app.readFontsAhead();
    FirstPaintReport report;
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    if (AppState::shared().items().empty()) {
        std::fputs("the startup snapshot was not restored\n", stderr);
        return 1;
    }
    return QApplication::exec();
}
