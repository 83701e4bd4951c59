/*
 * Keeps the sign-in state in memory behind one mutex. A sign-in passes through beginSession(),
 * completeSession(), which trades the session for a code, and redeemCode(); refresh tokens are
 * issued and redeemed separately. Changes to clients and refresh tokens are announced to the
 * observer, while sessions, codes and request counts are not, as lasting() leaves them out.
 */
#include "AuthorizationStore.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <algorithm>
#include <array>

AuthorizationStore::Lasting AuthorizationStore::lasting() const
{
    const QMutexLocker lock(&m_mutex);
    return Lasting { m_clients, m_refreshTokens };
}

// Sends no change notice, and leaves sessions and codes as they are.
void AuthorizationStore::restore(Lasting lasting)
{
    const QMutexLocker lock(&m_mutex);
    m_clients = std::move(lasting.clients);
    m_refreshTokens = std::move(lasting.refreshTokens);
}

RegisteredClient AuthorizationStore::registerClient(const QStringList& redirectUris, const QJsonObject& metadata)
{
    RegisteredClient client { QStringLiteral("client_") + newToken(), redirectUris, metadata };
    {
        // The lock ends before notify(), so that an observer may call lasting() at once; the mutex
        // is not recursive, and holding it would deadlock.
        const QMutexLocker lock(&m_mutex);
        m_clients.append(client);
    }
    m_changes.notify();
    return client;
}

std::optional<RegisteredClient> AuthorizationStore::client(const QString& clientId) const
{
    const QMutexLocker lock(&m_mutex);
    const auto found = std::find_if(m_clients.begin(), m_clients.end(),
        [&](const RegisteredClient& client) { return client.clientId == clientId; });
    if (found == m_clients.end())
        return std::nullopt;
    return *found;
}

QList<RegisteredClient> AuthorizationStore::clients() const
{
    const QMutexLocker lock(&m_mutex);
    return m_clients;
}

QString AuthorizationStore::beginSession(const Authorization& authorization)
{
    const QString id = newToken();
    const QMutexLocker lock(&m_mutex);
    m_sessions.insert(id, authorization);
    return id;
}

bool AuthorizationStore::hasSession(const QString& sessionId) const
{
    const QMutexLocker lock(&m_mutex);
    return m_sessions.contains(sessionId);
}

std::optional<AuthorizationStore::Completion> AuthorizationStore::completeSession(
    const QString& sessionId, const QString& subject)
{
    const QString code = newToken();
    const QMutexLocker lock(&m_mutex);
    // The check and the removal share one lock, so two simultaneous completions of a session
    // cannot both obtain a code.
    if (!m_sessions.contains(sessionId))
        return std::nullopt;
    const Authorization authorization = m_sessions.take(sessionId);
    m_codes.insert(code, Grant { authorization.clientId, authorization.redirectUri, authorization.codeChallenge, subject });
    return Completion { authorization, code };
}

std::optional<AuthorizationStore::Grant> AuthorizationStore::redeemCode(const QString& code)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_codes.contains(code))
        return std::nullopt;
    // Removed before the caller can compare the client or code challenge, so a failed exchange
    // spends the code too.
    return m_codes.take(code);
}

QString AuthorizationStore::issueRefreshToken(const QString& clientId, const QString& subject)
{
    const QString token = newToken();
    {
        const QMutexLocker lock(&m_mutex);
        // Only the digest is stored; the token itself exists just in the return value.
        m_refreshTokens.insert(digest(token), Grant { clientId, {}, {}, subject });
    }
    m_changes.notify();
    return token;
}

std::optional<AuthorizationStore::Grant> AuthorizationStore::redeemRefreshToken(
    const QString& token, const QString& clientId)
{
    const QString key = digest(token);
    std::optional<Grant> grant;
    {
        const QMutexLocker lock(&m_mutex);
        // An unknown token and one issued to another client get the same answer, and neither
        // changes anything or sends a notice.
        if (!m_refreshTokens.contains(key) || m_refreshTokens.value(key).clientId != clientId)
            return std::nullopt;
        grant = m_refreshTokens.take(key);
    }
    m_changes.notify();
    return grant;
}

void AuthorizationStore::countTokenRequest(const QString& grantType)
{
    const QMutexLocker lock(&m_mutex);
    // A grant type not seen before starts from zero.
    ++m_tokenRequests[grantType];
}

int AuthorizationStore::tokenRequestCount(const QString& grantType) const
{
    const QMutexLocker lock(&m_mutex);
    return m_tokenRequests.value(grantType);
}

QString AuthorizationStore::newToken()
{
    // Eight 32-bit words make 32 random bytes, which become 43 characters of base64 without
    // padding.
    std::array<quint32, 8> words;
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof words);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString AuthorizationStore::digest(const QString& text)
{
    // Stored refresh tokens are looked up by this exact text, so changing the hash or the encoding
    // would orphan those already saved.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}
