#pragma once

#include <QString>

// Proof-key values of one sign-in, in unpadded base64url.
namespace PKCE {
// `byteCount` bytes from the system's secure random generator.
QString randomURLSafeString(int byteCount);
// The S256 challenge of `verifier`.
QString codeChallenge(const QString& verifier);
QString base64URL(const QByteArray& bytes);
} // namespace PKCE
