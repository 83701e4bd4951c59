/*
 * Keeps the rejected identifier available to callers, while the message leaves it out and stays
 * general.
 */
#include "Networking/PathSegmentError.h"

PathSegmentError::PathSegmentError(QString identifier)
    : m_identifier(std::move(identifier))
{
}

QString PathSegmentError::message() const
{
    return QStringLiteral("This item can\u2019t be found on the server because its identifier is not valid.");
}
