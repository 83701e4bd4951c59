/*
 * Parses the service's date texts into UTC times. A scanner walks the text once from left to
 * right, each field method checking and consuming its part; the two format functions string these
 * together and demand that nothing is left over. The public parser tries the internet form, then
 * the zoneless ones, and JSON decoding turns a failed parse into an error carrying the path.
 */
#include "Networking/ServiceDate.h"

#include "Support/JSONDecodeError.h"
#include "Support/JSONElement.h"
#include "Support/JSONValue.h"

namespace {

// One character of a date text as UTF-16; a byte of UTF-8 outside ASCII matches no field.
char16_t unit(QChar c)
{
    return c.unicode();
}

char16_t unit(QLatin1Char c)
{
    return c.unicode();
}

char16_t unit(char c)
{
    // Going through uchar keeps a byte such as 0xC3 at 0x00C3; where char is signed it would
    // otherwise be sign-extended.
    return char16_t(uchar(c));
}

// Reads fixed-width fields of a date text, refusing anything that is not exactly expected.
// `View` is a string view of any of Qt's encodings: a date read from JSON is scanned in the
// document's own bytes.
template <class View>
class DateScanner {
public:
    explicit DateScanner(View text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos == m_text.size(); }

    // Reads exactly `count` ASCII digits. On failure the position is unchanged, which
    // fractionMilliseconds relies on to stop at the zone.
    std::optional<int> digits(int count)
    {
        if (m_text.size() - m_pos < count)
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char16_t c = unit(m_text[m_pos + i]);
            if (c < u'0' || c > u'9')
                return std::nullopt;
            // For "07" the value goes 0, then 0 * 10 + 7 = 7.
            value = value * 10 + (c - u'0');
        }
        m_pos += count;
        return value;
    }

    bool skip(char16_t c)
    {
        // The end check comes first so that the text is not read past its last character.
        if (atEnd() || unit(m_text[m_pos]) != c)
            return false;
        ++m_pos;
        return true;
    }

    // yyyy-MM-dd
    std::optional<QDate> date()
    {
        const auto year = digits(4);
        if (!year || !skip(u'-'))
            return std::nullopt;
        const auto month = digits(2);
        if (!month || !skip(u'-'))
            return std::nullopt;
        const auto day = digits(2);
        if (!day)
            return std::nullopt;
        // Digits alone do not make a date: QDate refuses 2023-02-29 or month 13.
        const QDate date(*year, *month, *day);
        return date.isValid() ? std::optional(date) : std::nullopt;
    }

    // HH:mm:ss
    std::optional<QTime> time()
    {
        const auto hour = digits(2);
        if (!hour || !skip(u':'))
            return std::nullopt;
        const auto minute = digits(2);
        if (!minute || !skip(u':'))
            return std::nullopt;
        const auto second = digits(2);
        if (!second)
            return std::nullopt;
        // QTime refuses hour 24 and second 60, so a leap second does not parse.
        const QTime time(*hour, *minute, *second);
        return time.isValid() ? std::optional(time) : std::nullopt;
    }

    // One or more digits after the point; milliseconds, further digits cut off.
    std::optional<int> fractionMilliseconds()
    {
        int milliseconds = 0;
        int count = 0;
        while (const auto digit = digits(1)) {
            // Digits past the third are consumed but not added, so a long fraction cannot overflow
            // the value.
            if (count < 3)
                milliseconds = milliseconds * 10 + *digit;
            ++count;
        }
        if (count == 0)
            return std::nullopt;
        // Scales short fractions up: ".5" goes 5, 50, 500, while ".1239" has already stopped at
        // 123.
        for (int i = count; i < 3; ++i)
            milliseconds *= 10;
        return milliseconds;
    }

    // "Z" or ±HH:mm, as seconds east of UTC.
    std::optional<int> zoneOffset()
    {
        if (skip(u'Z'))
            return 0;
        int sign = 0;
        if (skip(u'+'))
            sign = 1;
        else if (skip(u'-'))
            sign = -1;
        else
            return std::nullopt;
        const auto hours = digits(2);
        if (!hours || *hours > 23 || !skip(u':'))
            return std::nullopt;
        const auto minutes = digits(2);
        if (!minutes || *minutes > 59)
            return std::nullopt;
        // The sign covers hours and minutes alike: "-05:30" gives -(18000 + 1800) = -19800.
        return sign * (*hours * 3600 + *minutes * 60);
    }

private:
    View m_text;
    qsizetype m_pos = 0;
};

// Counted straight in milliseconds rather than through QDateTime's date-and-time constructor
// and addSecs: a page of articles has two dates in each.
QDateTime utc(const QDate& date, const QTime& time, int offsetSeconds = 0)
{
    constexpr qint64 unixEpochJulianDay = 2440588;
    constexpr qint64 msecsPerDay = 86400000;
    // The offset is subtracted because local time east of UTC runs ahead.
    // 1970-01-02T01:00:00+02:00 gives 86400000 + 3600000 - 7200000 = 82800000, which is 23:00 UTC
    // on the day before.
    const qint64 msecs = (date.toJulianDay() - unixEpochJulianDay) * msecsPerDay
        + time.msecsSinceStartOfDay() - qint64(offsetSeconds) * 1000;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

// yyyy-MM-ddTHH:mm:ss[.fraction](Z|±HH:mm)
template <class View>
std::optional<QDateTime> internetDateTime(View text)
{
    DateScanner scan(text);
    const auto date = scan.date();
    if (!date || !scan.skip(u'T'))
        return std::nullopt;
    auto time = scan.time();
    if (!time)
        return std::nullopt;
    if (scan.skip(u'.')) {
        const auto milliseconds = scan.fractionMilliseconds();
        if (!milliseconds)
            return std::nullopt;
        // At most 999 ms are added to a whole second, so the time cannot wrap past midnight.
        time = time->addMSecs(*milliseconds);
    }
    const auto offset = scan.zoneOffset();
    // A zone is required here, and trailing text makes the whole date fail.
    if (!offset || !scan.atEnd())
        return std::nullopt;
    return utc(*date, *time, *offset);
}

// yyyy-MM-dd HH:mm:ss or yyyy-MM-dd, in UTC.
template <class View>
std::optional<QDateTime> zonelessDate(View text)
{
    DateScanner scan(text);
    const auto date = scan.date();
    if (!date)
        return std::nullopt;
    // A bare date stands for midnight UTC.
    if (scan.atEnd())
        return utc(*date, QTime(0, 0));
    if (!scan.skip(u' '))
        return std::nullopt;
    const auto time = scan.time();
    if (!time || !scan.atEnd())
        return std::nullopt;
    return utc(*date, *time);
}

} // namespace

std::optional<QDateTime> ServiceDate::parseInternetDateTime(QAnyStringView text)
{
    // The visitor runs with a view in the text's own encoding, so nothing is converted before
    // scanning.
    return text.visit([](auto view) { return internetDateTime(view); });
}

std::optional<QDateTime> ServiceDate::parse(QAnyStringView text)
{
    return text.visit([](auto view) {
        // Each attempt makes its own scanner, so the second one starts again at the first
        // character.
        if (auto date = internetDateTime(view))
            return date;
        return zonelessDate(view);
    });
}

QDateTime ServiceDate::decode(const JSONValue& value, const JSONPath& path)
{
    if (value.type() != JSONValue::Type::String)
        JSONElement::mismatch(value, QStringLiteral("a date as text"), path.text());
    if (auto date = parse(value.toStringView()))
        return *date;
    throw JSONDecodeError(QStringLiteral("Unrecognized date ") + value.toString(), path.text());
}
