#pragma once

#include "ServiceReply.h"

#include <QString>
#include <stdexcept>

// A request the API refuses: the status, the message and the code of its error answer.
// Route handlers throw it; the protected router turns it into the answer.
class RequestError : public std::runtime_error {
public:
    RequestError(int status, const QString& message, const QString& code);

    // 400: the request is not well-formed (a parameter or body member of the wrong type).
    static RequestError badRequest(const QString& message);
    // 404: the resource the path or a parameter names does not exist for this user.
    static RequestError notFound(const QString& message);
    // 422: well-formed, but the service cannot do what it asks.
    static RequestError unprocessable(const QString& message, const QString& code);

    int status() const { return m_status; }
    ServiceReply reply() const;

private:
    int m_status;
    QString m_message;
    QString m_code;
};
