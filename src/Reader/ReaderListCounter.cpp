/*
 * Produces list markers one by one: the constructor sets the first number and the step, and
 * nextMarker() formats the current number and advances, so items must be passed in list order.
 */
#include "Reader/ReaderListCounter.h"

#include "Reader/ReaderNode.h"

#include <QtNumeric>

ReaderListCounter::ReaderListCounter(const ReaderNode& list, qint64 itemCount, int depth)
    : m_ordered(list.tag == u"ol")
    , m_depth(depth)
{
    const bool reversed = list.attribute(QStringLiteral("reversed")).has_value();
    // A reversed list of 5 items without "start" counts from 5 down to 1.
    m_number = list.integerAttribute(QStringLiteral("start")).value_or(reversed ? itemCount : 1);
    m_step = reversed ? -1 : 1;
}

QString ReaderListCounter::nextMarker(const ReaderNode& item)
{
    if (!m_ordered) {
        if (m_depth <= 1)
            return QStringLiteral("\u2022");
        return m_depth == 2 ? QStringLiteral("\u25E6") : QStringLiteral("\u25AA");
    }
    // The value replaces the running number, so later items count on from it.
    if (const auto value = item.integerAttribute(QStringLiteral("value")))
        m_number = *value;
    const qint64 number = m_number;
    // On overflow the sum has wrapped, so the saved number is put back.
    if (qAddOverflow(m_number, m_step, &m_number))
        m_number = number;
    // At depth 2 the numbers 1 to 26 become "a." to "z."; 0, negative numbers and 27 upwards stay
    // in digits.
    if (m_depth == 2 && number >= 1 && number <= 26)
        return QChar(u'a' + int(number - 1)) + QStringLiteral(".");
    return QString::number(number) + u'.';
}
