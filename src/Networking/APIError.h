#pragma once

#include "Support/AppError.h"

#include <QString>
#include <optional>

// Every failure of a call to the service. `message()` is what a screen shows.
class APIError final : public AppError {
public:
    enum class Kind { http, transport, decoding, notSignedIn, unauthorized, tokenRejected };

    // The service answered outside 200...299 (status 0 when the answer was not HTTP); `body`
    // is the answer read as UTF-8, or "" when it was not valid UTF-8.
    static APIError http(int status, QString body);
    // No answer at all; `description` says why.
    static APIError transport(QString description);
    // The answer did not decode as expected; `description` says why.
    static APIError decoding(QString description);
    // No access token was available.
    static APIError notSignedIn();
    // Renewing the session failed after the service refused the token.
    static APIError unauthorized();
    // The service refused a token the sign-in server had just issued.
    static APIError tokenRejected();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; }
    // The body of an http error, or the text of a transport or decoding error.
    const QString& text() const { return m_text; }

    QString message() const override;
    // The "code" text of an http error's JSON object body, when there is one.
    std::optional<QString> code() const;

    // Whether asking again after `error` cannot succeed, so that a polling loop should stop:
    // the session is gone, or the service refused the request itself (a 4xx other than a
    // time-out or a rate limit).
    static bool endsPolling(const std::exception& error);
    // The service's own "message" from the JSON body of an HTTP error when it sent a non-empty
    // one; otherwise the error's description.
    static QString serviceMessage(const std::exception& error);

private:
    APIError(Kind kind, int status, QString text);
    QString httpDescription() const;

    Kind m_kind;
    int m_status;
    QString m_text;
};
