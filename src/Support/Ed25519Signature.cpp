/*
 * Verifies a signature through OpenSSL functions looked up by name at run time. The first check
 * fills a shared table of function pointers, which later checks reuse. Each check then builds its
 * own key and context, runs a one-shot verification and frees both. A missing library, a wrong
 * size and an OpenSSL error give false, just as a mismatch does.
 */
#include "Support/Ed25519Signature.h"

#include <QLibrary>
#include <memory>
#include <openssl/evp.h>

namespace {

// OpenSSL's crypto library, opened on the first check (as Qt opens it for TLS), so that an
// application that never checks a signature does not load it at start-up.
struct Ed25519CryptoLibrary {
    decltype(&EVP_PKEY_new_raw_public_key) newRawPublicKey = nullptr;
    decltype(&EVP_PKEY_free) freeKey = nullptr;
    decltype(&EVP_MD_CTX_new) newContext = nullptr;
    decltype(&EVP_MD_CTX_free) freeContext = nullptr;
    decltype(&EVP_DigestVerifyInit) verifyInit = nullptr;
    decltype(&EVP_DigestVerify) verify = nullptr;

    static const Ed25519CryptoLibrary& shared()
    {
        // Initialised once, even with several threads arriving together; a failed lookup is kept
        // too and not retried.
        static const Ed25519CryptoLibrary library = open();
        return library;
    }

    bool isLoaded() const { return newRawPublicKey && freeKey && newContext && freeContext && verifyInit && verify; }

private:
    static Ed25519CryptoLibrary open()
    {
        // Destroying a QLibrary does not unload the library, so the pointers stay valid after this
        // local is gone.
        QLibrary crypto(QStringLiteral("crypto"), 3);
        Ed25519CryptoLibrary library;
        library.newRawPublicKey = reinterpret_cast<decltype(newRawPublicKey)>(crypto.resolve("EVP_PKEY_new_raw_public_key"));
        library.freeKey = reinterpret_cast<decltype(freeKey)>(crypto.resolve("EVP_PKEY_free"));
        library.newContext = reinterpret_cast<decltype(newContext)>(crypto.resolve("EVP_MD_CTX_new"));
        library.freeContext = reinterpret_cast<decltype(freeContext)>(crypto.resolve("EVP_MD_CTX_free"));
        library.verifyInit = reinterpret_cast<decltype(verifyInit)>(crypto.resolve("EVP_DigestVerifyInit"));
        library.verify = reinterpret_cast<decltype(verify)>(crypto.resolve("EVP_DigestVerify"));
        return library;
    }
};

} // namespace

namespace Ed25519Signature {

bool isValid(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    constexpr qsizetype keySize = 32;
    constexpr qsizetype signatureSize = 64;
    const Ed25519CryptoLibrary& crypto = Ed25519CryptoLibrary::shared();
    if (publicKey.size() != keySize || signature.size() != signatureSize || !crypto.isLoaded())
        return false;
    const std::unique_ptr<EVP_PKEY, decltype(crypto.freeKey)> key(
        crypto.newRawPublicKey(EVP_PKEY_ED25519, nullptr,
            reinterpret_cast<const unsigned char*>(publicKey.constData()), size_t(publicKey.size())),
        crypto.freeKey);
    // Declared after the key, so it is freed first; neither deleter runs for a null pointer.
    const std::unique_ptr<EVP_MD_CTX, decltype(crypto.freeContext)> context(crypto.newContext(), crypto.freeContext);
    // The digest argument stays null because Ed25519 does its own hashing, and OpenSSL refuses a
    // separate digest for it.
    if (!key || !context || crypto.verifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match: 0 is a mismatch and other errors may be negative, which a plain truth
    // test would accept.
    return crypto.verify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
               size_t(message.size()))
        == 1;
}

} // namespace Ed25519Signature
