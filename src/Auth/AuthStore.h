#pragma once

#include "Auth/SessionStore.h"
#include "Auth/StoredSession.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

class QWindow;
struct TokenResponse;

// The one owner of the signed-in state: restores the session at start-up, runs the browser
// sign-in, hands every request a valid access token (refreshing it once for all callers at a
// time) and signs out locally. Announces sign-in and forced sign-out with
// "QuenlarkAuthStateChanged". Lives on the GUI thread; the keychain is read and written in the
// background, so no call here waits on it.
class AuthStore : public QObject {
    Q_OBJECT
public:
    static AuthStore& shared();

    // Starts restoring the session kept in `persistence`; see whenRestored().
    explicit AuthStore(SessionStore persistence, QObject* parent = nullptr);
    ~AuthStore() override;

    bool isRestored() const { return m_restored; }
    // Returns once the session kept at start-up has been read (or could not be).
    QCoro::Task<void> whenRestored();
    // A sentence for the person when the keyring could not keep or give back the session.
    const std::optional<QString>& keyringProblem() const { return m_keyringProblem; }
    // Why the last session ended without the person signing out, for the sign-in screen.
    const std::optional<QString>& sessionEndNotice() const { return m_sessionEndNotice; }

    const std::optional<StoredSession>& session() const { return m_session; }
    bool isSignedIn() const { return m_session.has_value(); }
    const std::optional<QString>& email() const { return m_email; }
    const std::optional<QString>& name() const { return m_name; }
    const std::optional<QString>& profilePictureURL() const { return m_profilePictureURL; }
    // The "sub" claim of the current access token.
    std::optional<QString> userID() const;

    // Throws the sign-in client's errors; on success the store is signed in and has announced it.
    QCoro::Task<void> signIn(QWindow* anchor, bool createAccount);
    // A token to send; none when signed out (the change has been announced). Throws
    // TransportError when an expired token could not be renewed for now: the session stays.
    QCoro::Task<std::optional<QString>> validAccessToken();
    // After the service rejected a token: a fresh one, or none when the sign-in server refused
    // to renew the session and it has ended. Throws TransportError when the sign-in server
    // could not be reached or failed: the session stays for the next try.
    QCoro::Task<std::optional<QString>> performRefresh();
    // Local sign-out of the store only; callers announce it themselves.
    void discardStoredSession();

    // Whether a keyring write or removal is still under way; writesFinished() tells its end.
    bool isWriting() const { return m_writing; }

    static QString normalizedIssuer(const QUrl& issuer);
    // The sentence for a keyring that failed with `status`.
    static QString keyringProblemText(int status);

Q_SIGNALS:
    void restored();
    void keyringProblemChanged();
    void writesFinished();

private:
    class RefreshFlight;

    enum class Origin { signIn, refresh };
    void store(const TokenResponse& response, Origin origin);
    void readIdentity(const std::optional<QString>& token, bool isAccessToken);
    QCoro::Task<void> runRefresh(std::shared_ptr<RefreshFlight> flight, QString refreshToken);
    // Forgets the identity and any refresh of the session that ends; the caller sets the next.
    void endSession();
    // Signs out locally, keeps `notice` for the sign-in screen and announces it.
    void endSessionWithNotice(QString notice);
    void announce();
    QCoro::Task<void> restore();
    // Makes `session` (none: no session) the one the keyring keeps, after the writes before it.
    void persist(std::optional<StoredSession> session);
    QCoro::Task<void> writePending();
    void setKeyringProblem(std::optional<QString> problem);

    // What the keyring holds as far as this store knows.
    enum class Kept { unknown, session, nothing };

    SessionStore m_persistence;
    bool m_restored = false;
    Kept m_kept = Kept::unknown;
    // The next state to write; only the latest one matters.
    std::optional<std::optional<StoredSession>> m_pendingWrite;
    bool m_writing = false;
    std::optional<QString> m_keyringProblem;
    std::optional<QString> m_sessionEndNotice;
    std::optional<StoredSession> m_session;
    std::optional<QString> m_email;
    std::optional<QString> m_name;
    std::optional<QString> m_profilePictureURL;
    std::shared_ptr<RefreshFlight> m_refresh;
    // Advances at every sign-in and local sign-out, so that a refresh finishing later is dropped.
    quint64 m_generation = 0;
};
