#pragma once

#include <QAnyStringView>
#include <QDateTime>
#include <QString>
#include <optional>

class JSONPath;
class JSONValue;

// The service's date forms.
class ServiceDate {
public:
    // The one parser of the service's dates, tried in this order: internet date-time with
    // fractional seconds, without them, "yyyy-MM-dd HH:mm:ss" and "yyyy-MM-dd", the last two
    // read as UTC. Nothing is trimmed; the result is in UTC.
    static std::optional<QDateTime> parse(QAnyStringView text);
    // Only the first form: yyyy-MM-ddTHH:mm:ss, optional fractional seconds, then "Z" or ±HH:mm.
    static std::optional<QDateTime> parseInternetDateTime(QAnyStringView text);

    // The date decoding of the service's JSON: text read by parse, anything else fails
    // with a JSONDecodeError at `path`.
    static QDateTime decode(const JSONValue& value, const JSONPath& path);
};
