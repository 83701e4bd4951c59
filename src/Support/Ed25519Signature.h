#pragma once

#include <QByteArray>

// Checks Ed25519 signatures (RFC 8032).
namespace Ed25519Signature {
// Whether `signature` (64 bytes) signs `message` under `publicKey` (32 raw bytes). False for
// keys and signatures of the wrong size, and when the system's crypto library cannot be opened.
bool isValid(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);
} // namespace Ed25519Signature
