#pragma once

#include "Support/AppError.h"

// A failed sign-in step, with the text the sign-in screen shows.
class OAuthError final : public AppError {
public:
    enum class Kind {
        discoveryFailed,
        registrationFailed,
        tokenExchangeFailed,
        cancelled,
        callbackMissingCode,
        stateMismatch,
    };

    static OAuthError discoveryFailed(const QString& detail) { return {Kind::discoveryFailed, detail}; }
    static OAuthError registrationFailed(const QString& detail) { return {Kind::registrationFailed, detail}; }
    static OAuthError tokenExchangeFailed(const QString& detail) { return {Kind::tokenExchangeFailed, detail}; }
    // The sign-in server will not renew this session: it refused the grant or no longer knows
    // this installation. Reads as tokenExchangeFailed.
    static OAuthError grantRefused(const QString& detail) { return {Kind::tokenExchangeFailed, detail, true}; }
    static OAuthError cancelled() { return {Kind::cancelled, {}}; }
    static OAuthError callbackMissingCode() { return {Kind::callbackMissingCode, {}}; }
    static OAuthError stateMismatch() { return {Kind::stateMismatch, {}}; }

    Kind kind() const { return m_kind; }
    bool refusesGrant() const { return m_refusesGrant; }
    const QString& detail() const { return m_detail; }
    QString message() const override;

    // Text that came from the sign-in server, made fit to show: bounded in length.
    static QString serverText(const QString& text);

private:
    OAuthError(Kind kind, QString detail, bool refusesGrant = false)
        : m_kind(kind), m_detail(std::move(detail)), m_refusesGrant(refusesGrant) { }

    Kind m_kind;
    QString m_detail;
    bool m_refusesGrant;
};
