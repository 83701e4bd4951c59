/*
 * Turns a failed sign-in step into the sentence shown to the user, with the stored detail added
 * for some kinds, and bounds the length of text taken from the server.
 */
#include "Auth/OAuthError.h"

namespace {
constexpr qsizetype maximumServerTextLength = 300;
}

QString OAuthError::message() const
{
    switch (m_kind) {
    case Kind::discoveryFailed:
        return QStringLiteral("Couldn't reach the sign-in service. ") + m_detail;
    case Kind::registrationFailed:
        return QStringLiteral("Couldn't register this app with the sign-in service. ") + m_detail;
    case Kind::tokenExchangeFailed:
        return QStringLiteral("Couldn't complete sign-in. ") + m_detail;
    case Kind::cancelled:
        return QStringLiteral("Sign-in was cancelled.");
    case Kind::callbackMissingCode:
        return QStringLiteral("The sign-in service didn't return an authorization code.");
    case Kind::stateMismatch:
        break;
    }
    return QStringLiteral("The sign-in response didn't match this request. Please try again.");
}

QString OAuthError::serverText(const QString& text)
{
    if (text.size() <= maximumServerTextLength)
        return text;
    // One character is given up for the ellipsis, so the result stays within the limit: 450
    // characters become 299 and the ellipsis, 300 in all.
    return text.left(maximumServerTextLength - 1) + QChar(0x2026);
}
