/*
 * Stores the UTF-8 text in the error so that what()'s pointer outlives the call.
 */
#include "Support/AppError.h"

const char* AppError::what() const noexcept
{
    m_what = message().toUtf8();
    return m_what.constData();
}

QString CancelledError::message() const
{
    return QStringLiteral("The operation was cancelled.");
}
