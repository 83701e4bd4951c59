/*
 * Joins the reason and the place into one message, leaving out the brackets when the path is
 * empty.
 */
#include "Support/JSONDecodeError.h"

JSONDecodeError::JSONDecodeError(QString reason, QString path)
    : m_reason(std::move(reason))
    , m_path(std::move(path))
{
}

QString JSONDecodeError::message() const
{
    if (m_path.isEmpty())
        return m_reason;
    // Both are filled in at one pass, so a "%2" inside the reason stays as it is.
    return QStringLiteral("%1 (at %2)").arg(m_reason, m_path);
}
