#include "Auth/AuthStore.h"

#include "Auth/AuthLog.h"
#include "Auth/JWT.h"
#include "Auth/OAuthClient.h"
#include "Auth/OAuthError.h"
#include "Auth/TokenResponse.h"
#include "Networking/TransportError.h"
#include "Platform/NotificationCenter.h"
#include "Platform/SecretStore.h"
#include "Support/AppConfig.h"
#include "Support/NotificationNames.h"

#include <QCoro/QCoroSignal>
#include <QNetworkAccessManager>
#include <QPointer>

namespace {

constexpr qint64 refreshMarginSeconds = 60;

std::unique_ptr<OAuthClient> makeClient()
{
    return std::make_unique<OAuthClient>(AppConfig::issuerURL(), std::make_unique<QNetworkAccessManager>());
}

QString sessionEndedText()
{
    return QStringLiteral("Your session has ended. Please sign in again.");
}

QString registrationLostText()
{
    return QStringLiteral("This app is no longer registered with the sign-in service. Please sign in again to register it anew.");
}

std::optional<QString> nonEmptyString(const QJsonValue& value)
{
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

// The one refresh in flight; every caller that arrives meanwhile waits for its `finished`.
class AuthStore::RefreshFlight : public QObject {
    Q_OBJECT
public:
    explicit RefreshFlight(quint64 generation) : generation(generation) { }

    // The session it renews.
    const quint64 generation;
    bool done = false;
    std::optional<QString> token;
    // Set when the session could not be renewed for now but goes on.
    std::optional<TransportError> failure;

    void finish(std::optional<QString> result, std::optional<TransportError> failed = std::nullopt)
    {
        token = std::move(result);
        failure = std::move(failed);
        done = true;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

AuthStore& AuthStore::shared()
{
    static AuthStore* store = new AuthStore(SessionStore(Keychain::session()));
    return *store;
}

AuthStore::AuthStore(SessionStore persistence, QObject* parent)
    : QObject(parent)
    , m_persistence(std::move(persistence))
{
    // A keychain that answers at once has restored the session when this returns.
    restore();
}

AuthStore::~AuthStore() = default;

QCoro::Task<void> AuthStore::restore()
{
    QPointer<AuthStore> self(this);
    const quint64 generation = m_generation;
    const SessionStore persistence = m_persistence;
    std::optional<StoredSession> loaded;
    std::optional<int> failure;
    try {
        loaded = co_await persistence.load();
    } catch (const Keychain::Failure& error) {
        failure = error.status();
    } catch (const std::exception&) {
        // A session item that does not decode: signed out, and the next save replaces it.
    }
    if (!self)
        co_return;
    m_restored = true;
    if (failure || !loaded) {
        if (failure) {
            qCCritical(authStoreLog) << "Unable to load the saved session";
            setKeyringProblem(keyringProblemText(*failure));
        } else {
            m_kept = Kept::nothing;
        }
        Q_EMIT restored();
        co_return;
    }
    m_kept = Kept::session;
    // A sign-in or sign-out while the keychain answered has the last word.
    if (generation == m_generation && !m_session) {
        m_session = std::move(loaded);
        readIdentity(m_session->idToken, false);
        if (const auto tokenIssuer = JWT::issuer(m_session->accessToken)) {
            if (*tokenIssuer != normalizedIssuer(AppConfig::issuerURL()))
                discardStoredSession();
        }
    }
    Q_EMIT restored();
}

QCoro::Task<void> AuthStore::whenRestored()
{
    if (!m_restored)
        co_await qCoro(this, &AuthStore::restored);
}

QString AuthStore::keyringProblemText(int status)
{
    // Shown at start-up (nothing could be restored) as well as after a failed save, so it
    // speaks of every start rather than of the next one.
    if (status == SecretStore::notAvailable)
        return QStringLiteral("No keyring is available to keep your sign-in, so you will have to sign in each time Quenlark starts.");
    return QStringLiteral("The keyring could not be used for your sign-in (it may have no default keyring, or the request was declined), so you may have to sign in each time Quenlark starts.");
}

void AuthStore::setKeyringProblem(std::optional<QString> problem)
{
    if (problem == m_keyringProblem)
        return;
    m_keyringProblem = std::move(problem);
    Q_EMIT keyringProblemChanged();
}

void AuthStore::persist(std::optional<StoredSession> session)
{
    m_pendingWrite = std::move(session);
    if (!m_writing)
        writePending();
}

QCoro::Task<void> AuthStore::writePending()
{
    QPointer<AuthStore> self(this);
    const SessionStore persistence = m_persistence;
    m_writing = true;
    while (self && m_pendingWrite) {
        const std::optional<StoredSession> next = std::move(*m_pendingWrite);
        m_pendingWrite.reset();
        // A keyring known to hold no session is not asked to delete it again.
        if (!next && m_kept == Kept::nothing)
            continue;
        std::optional<int> failure;
        try {
            if (next)
                co_await persistence.save(*next);
            else
                co_await persistence.clear();
        } catch (const Keychain::Failure& error) {
            failure = error.status();
        } catch (const std::exception&) {
            failure = SecretStore::ioFailure;
        }
        if (!self)
            co_return;
        if (failure) {
            m_kept = Kept::unknown;
            if (next) {
                qCCritical(authStoreLog) << "Unable to save the session";
                setKeyringProblem(keyringProblemText(*failure));
            } else {
                qCCritical(authStoreLog) << "Unable to clear the saved session";
            }
        } else {
            m_kept = next ? Kept::session : Kept::nothing;
            if (next)
                setKeyringProblem(std::nullopt);
        }
    }
    if (self) {
        m_writing = false;
        Q_EMIT writesFinished();
    }
}

QString AuthStore::normalizedIssuer(const QUrl& issuer)
{
    QString text = issuer.toString();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

std::optional<QString> AuthStore::userID() const
{
    if (!m_session)
        return std::nullopt;
    const auto claims = JWT::claims(m_session->accessToken);
    if (!claims)
        return std::nullopt;
    const QJsonValue sub = claims->value(QStringLiteral("sub"));
    if (!sub.isString())
        return std::nullopt;
    return sub.toString();
}

void AuthStore::announce()
{
    NotificationCenter::shared().post(NotificationName::authStateChanged);
}

QCoro::Task<void> AuthStore::signIn(QWindow* anchor, bool createAccount)
{
    QPointer<AuthStore> self(this);
    auto client = makeClient();
    const TokenResponse response = co_await client->signIn(anchor, createAccount);
    if (!self)
        co_return;
    store(response, Origin::signIn);
    announce();
}

void AuthStore::store(const TokenResponse& response, Origin origin)
{
    // A sign-in starts a new session, so that two accounts' tokens never mix; only a
    // refresh merges into the session it renews.
    StoredSession base;
    if (origin == Origin::refresh && m_session) {
        base = *m_session;
    } else {
        base.accessToken = response.accessToken;
        endSession();
    }
    m_session = base.refreshing(response, QDateTime::currentDateTimeUtc());
    if (origin == Origin::signIn)
        m_sessionEndNotice.reset();
    persist(m_session);
    if (response.idToken)
        readIdentity(response.idToken, false);
    if (!m_email || m_email->isEmpty())
        readIdentity(response.accessToken, true);
}

void AuthStore::readIdentity(const std::optional<QString>& token, bool isAccessToken)
{
    const auto claims = JWT::claims(token);
    if (!claims)
        return;
    if (const auto email = nonEmptyString(claims->value(QStringLiteral("email")))) {
        m_email = email;
    } else {
        const QJsonValue user = claims->value(QStringLiteral("user"));
        const QJsonValue nested = user.toObject().value(QStringLiteral("email"));
        if (user.isObject() && nested.isString())
            m_email = nested.toString();
    }
    // The access token is read only for a missing e-mail: it must not wipe a name that the
    // ID token gave.
    const auto displayName = JWT::displayName(*claims);
    if (displayName || !isAccessToken)
        m_name = displayName;
    if (const auto picture = nonEmptyString(claims->value(QStringLiteral("picture"))))
        m_profilePictureURL = picture;
}

QCoro::Task<std::optional<QString>> AuthStore::validAccessToken()
{
    if (m_session) {
        const auto& expiry = m_session->expiresAt;
        if (!expiry || QDateTime::currentDateTimeUtc().msecsTo(*expiry) > refreshMarginSeconds * 1000)
            co_return QString(m_session->accessToken); // a copy: co_return moves from lvalues
    }
    co_return co_await performRefresh();
}

QCoro::Task<std::optional<QString>> AuthStore::performRefresh()
{
    std::shared_ptr<RefreshFlight> flight = m_refresh;
    if (!flight) {
        if (!m_session) {
            // Already signed out: said again, with nothing left to discard.
            announce();
            co_return std::nullopt;
        }
        if (!m_session->refreshToken) {
            endSessionWithNotice(sessionEndedText());
            co_return std::nullopt;
        }
        // Without this installation's client id (a damaged settings file) no refresh can be
        // made: only a sign-in, which registers anew, brings the session back.
        if (!AppConfig::registeredClientID(AppConfig::issuerURL())) {
            endSessionWithNotice(registrationLostText());
            co_return std::nullopt;
        }
        flight = std::make_shared<RefreshFlight>(m_generation);
        m_refresh = flight;
        // Runs on its own: a caller that goes away does not stop the refresh the others await.
        runRefresh(flight, *m_session->refreshToken);
    }
    if (!flight->done)
        co_await qCoro(flight.get(), &RefreshFlight::finished);
    if (flight->failure)
        throw *flight->failure;
    // A copy: every caller of this flight reads the same token, and co_return moves from lvalues.
    co_return std::optional<QString>(flight->token);
}

QCoro::Task<void> AuthStore::runRefresh(std::shared_ptr<RefreshFlight> flight, QString refreshToken)
{
    QPointer<AuthStore> self(this);
    std::optional<TokenResponse> response;
    std::optional<TransportError> failure;
    try {
        auto client = makeClient();
        response = co_await client->refresh(refreshToken);
    } catch (const OAuthError& error) {
        // Only the sign-in server's refusal ends the session; its other answers may pass.
        if (!error.refusesGrant())
            failure = TransportError(QNetworkReply::UnknownNetworkError, error.message());
    } catch (const TransportError& error) {
        failure = error;
    } catch (const std::exception& error) {
        failure = TransportError(QNetworkReply::UnknownNetworkError, QString::fromUtf8(error.what()));
    }
    // Finished refreshes are never joined: a token refused after this one needs a new refresh.
    if (self && m_refresh == flight)
        m_refresh.reset();
    if (!self || flight->generation != m_generation) {
        // The person signed out (and perhaps in again) meanwhile: this answer belongs to a
        // session that no longer exists.
        flight->finish(std::nullopt);
        co_return;
    }
    if (failure) {
        flight->finish(std::nullopt, std::move(failure));
        co_return;
    }
    if (!response) {
        endSessionWithNotice(sessionEndedText());
        flight->finish(std::nullopt);
        co_return;
    }
    store(*response, Origin::refresh);
    flight->finish(response->accessToken);
}

void AuthStore::endSession()
{
    ++m_generation;
    // A refresh in flight finishes for those who wait on it; later callers start anew.
    m_refresh.reset();
    m_email.reset();
    m_name.reset();
    m_profilePictureURL.reset();
}

void AuthStore::endSessionWithNotice(QString notice)
{
    discardStoredSession();
    m_sessionEndNotice = std::move(notice);
    announce();
}

void AuthStore::discardStoredSession()
{
    endSession();
    m_session.reset();
    persist(std::nullopt);
}

#include "AuthStore.moc"
