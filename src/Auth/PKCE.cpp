/*
 * Makes the random strings of a sign-in and the hashed challenge derived from its verifier, all
 * through one base64url encoder.
 */
#include "Auth/PKCE.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <vector>

namespace PKCE {

QString base64URL(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomURLSafeString(int byteCount)
{
    // Rounded up to whole 32-bit words: 33 bytes need 9 words, and the 3 surplus bytes are cut off
    // below.
    std::vector<quint32> words((byteCount + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    return base64URL(QByteArray(reinterpret_cast<const char*>(words.data()), byteCount));
}

QString codeChallenge(const QString& verifier)
{
    return base64URL(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

} // namespace PKCE
