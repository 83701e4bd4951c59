/*
 * Builds paths step by step, folding the parts into one text when a new step finds its place
 * taken, since a path holds at most one index and one key.
 */
#include "Support/JSONPath.h"

JSONPath::JSONPath(QString text)
    : m_container(std::move(text))
{
}

JSONPath JSONPath::member(const QString& key) const
{
    JSONPath path = m_hasKey ? JSONPath(text()) : *this;
    path.m_key = key;
    path.m_hasKey = true;
    return path;
}

JSONPath JSONPath::element(qsizetype index) const
{
    // Element 0 of "items[2]" makes "items[2]" the container, giving "items[2][0]".
    JSONPath path(m_hasKey || m_index >= 0 ? text() : m_container);
    path.m_index = index;
    return path;
}

JSONPath JSONPath::joined() const
{
    return JSONPath(text());
}

QString JSONPath::text() const
{
    // A key without a container stands alone, with no leading dot.
    if (m_index < 0 && (!m_hasKey || m_container.isEmpty()))
        return m_hasKey ? m_key : m_container;
    QString text = m_container;
    if (m_index >= 0)
        text += QLatin1Char('[') + QString::number(m_index) + QLatin1Char(']');
    if (m_hasKey)
        text += QLatin1Char('.') + m_key;
    return text;
}
