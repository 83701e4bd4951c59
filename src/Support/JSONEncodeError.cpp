/*
 * Keeps the reason given at construction and returns it unchanged as the message.
 */
#include "Support/JSONEncodeError.h"

JSONEncodeError::JSONEncodeError(QString reason)
    : m_reason(std::move(reason))
{
}

QString JSONEncodeError::message() const
{
    return m_reason;
}
