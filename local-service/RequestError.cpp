/*
 * Carries a refusal from the place that finds it to the one that answers: the named constructors
 * fix the status, and reply() builds the error envelope.
 */
#include "RequestError.h"

#include "Envelope.h"

// The base class gets a UTF-8 copy for what(); the QString is kept for reply().
RequestError::RequestError(int status, const QString& message, const QString& code)
    : std::runtime_error(message.toStdString())
    , m_status(status)
    , m_message(message)
    , m_code(code)
{
}

RequestError RequestError::badRequest(const QString& message)
{
    return RequestError(400, message, QStringLiteral("bad_request"));
}

RequestError RequestError::notFound(const QString& message)
{
    return RequestError(404, message, QStringLiteral("not_found"));
}

RequestError RequestError::unprocessable(const QString& message, const QString& code)
{
    return RequestError(422, message, code);
}

ServiceReply RequestError::reply() const
{
    return Envelope::error(m_status, m_message, m_code);
}
