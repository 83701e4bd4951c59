#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <concepts>
#include <optional>
#include <vector>

class JSONArrayWriter;

// Writes one compact JSON object with its keys in the order they are added (QJsonObject
// would sort them). Strings escape '"', '\\', '/' (as "\/"), and control characters;
// other characters are written as UTF-8. Doubles take their shortest round-trip form, a
// whole double without its ".0" (1.0 is written 1). Dates are written as ReferenceDate
// seconds. A non-finite double or an invalid date throws JSONEncodeError.
class JSONObjectWriter {
public:
    void add(const QString& key, const QString& value);
    void add(const QString& key, const char* value) = delete; // would silently become a bool
    template <std::signed_integral T>
    void add(const QString& key, T value) { addInteger(key, qint64(value)); }
    void add(const QString& key, double value);
    void add(const QString& key, bool value);
    void add(const QString& key, const QDateTime& value);
    void add(const QString& key, const JSONObjectWriter& value);
    void add(const QString& key, const JSONArrayWriter& value);
    void addNull(const QString& key);

    void addArray(const QString& key, const std::vector<QString>& values);
    void addArray(const QString& key, const std::vector<qint64>& values);

    // An absent optional writes nothing at all.
    template <class T>
    void addOptional(const QString& key, const std::optional<T>& value)
    {
        if (value)
            add(key, *value);
    }

    QByteArray toJson() const;

private:
    void addInteger(const QString& key, qint64 value);
    void addRaw(const QString& key, const QByteArray& json);

    QByteArray m_members;
};

// Writes one compact JSON array, with the same value forms as JSONObjectWriter.
class JSONArrayWriter {
public:
    void append(const QString& value);
    void append(const char* value) = delete;
    template <std::signed_integral T>
    void append(T value) { appendInteger(qint64(value)); }
    void append(double value);
    void append(bool value);
    void append(const JSONObjectWriter& value);
    void append(const JSONArrayWriter& value);
    void appendNull();

    QByteArray toJson() const;

    // The JSON text of single values, shared with JSONObjectWriter.
    static QByteArray quoted(const QString& text);
    static QByteArray number(double value);
    static QByteArray date(const QDateTime& value);

private:
    void appendInteger(qint64 value);
    void appendRaw(const QByteArray& json);

    QByteArray m_elements;
};
