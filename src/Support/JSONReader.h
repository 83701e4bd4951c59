#pragma once

#include "Support/JSONElement.h"
#include "Support/JSONValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// Typed, strict access to the members of one JSON object. Three families of accessors:
//  - required (`string(key)`): a missing key or null throws;
//  - optional (`optionalString(key)`): a missing key or null gives nullopt;
//  - lenient (`string(key, fallback)`): a missing key or null gives the fallback.
// In all three a present value of another JSON type throws JSONDecodeError naming the key
// path. Of duplicate keys the last one counts. Keys the caller does not ask for are ignored.
class JSONObjectReader {
public:
    // Throws JSONDecodeError when `value` is not an object.
    explicit JSONObjectReader(JSONValue value, JSONDateDecoder dates = &JSONElement::referenceDate,
        JSONPath path = {});
    static JSONObjectReader fromBytes(const QByteArray& utf8,
        JSONDateDecoder dates = &JSONElement::referenceDate);

    QString path() const { return m_path.text(); }
    const JSONValue& value() const { return m_value; }

    bool contains(const QString& key) const;
    // Present with the value null.
    bool isNull(const QString& key) const;
    // Member names in document order (a duplicate name appears once per occurrence).
    QStringList keys() const;

    JSONValue value(const QString& key) const;
    QString string(const QString& key) const;
    qint64 int64(const QString& key) const;
    double number(const QString& key) const;
    bool boolean(const QString& key) const;
    QDateTime date(const QString& key) const;
    JSONObjectReader object(const QString& key) const;

    std::optional<QString> optionalString(const QString& key) const;
    std::optional<qint64> optionalInt64(const QString& key) const;
    std::optional<double> optionalNumber(const QString& key) const;
    std::optional<bool> optionalBoolean(const QString& key) const;
    std::optional<QDateTime> optionalDate(const QString& key) const;
    std::optional<JSONObjectReader> optionalObject(const QString& key) const;

    QString string(const QString& key, const QString& fallback) const;
    qint64 int64(const QString& key, qint64 fallback) const;
    double number(const QString& key, double fallback) const;
    bool boolean(const QString& key, bool fallback) const;

    // Arrays decode all or nothing: one bad element fails the whole array. `decode` takes
    // either a JSONObjectReader (every element must be an object), or a JSONElement, which
    // includes the element readers &JSONElement::string and &JSONElement::int64.
    template <class F>
    auto array(const QString& key, F decode) const { return decodeElements(required(key), decode); }

    // Missing or null: nullopt.
    template <class F>
    auto optionalArray(const QString& key, F decode) const
    {
        using Result = decltype(decodeElements(required(key), decode));
        const auto element = present(key);
        return element ? std::optional<Result>(decodeElements(*element, decode)) : std::nullopt;
    }

    // Missing or null: an empty array.
    template <class F>
    auto arrayOrEmpty(const QString& key, F decode) const
    {
        using Result = decltype(decodeElements(required(key), decode));
        const auto element = present(key);
        return element ? decodeElements(*element, decode) : Result();
    }

private:
    // The node of the member named `key`.
    std::optional<quint32> member(const QString& key) const;
    // The member as an element; nullopt when it is missing or null.
    std::optional<JSONElement> present(const QString& key) const;
    // The member as an element; throws when it is missing or null.
    JSONElement required(const QString& key) const;
    template <auto Read>
    auto readOptional(const QString& key) const;

    template <class F>
    static decltype(auto) decodeOne(F& decode, const JSONElement& element)
    {
        if constexpr (std::is_invocable_v<F&, const JSONObjectReader&>)
            return std::invoke(decode, element.object());
        else
            return std::invoke(decode, element);
    }

    template <class F>
    static auto decodeElements(const JSONElement& array, F& decode)
    {
        using T = std::decay_t<decltype(decodeOne(decode, array))>;
        const qsizetype count = array.count();
        const JSONElement elements = array.withJoinedPath();
        std::vector<T> result;
        result.reserve(size_t(count));
        for (qsizetype i = 0; i < count; ++i)
            result.push_back(decodeOne(decode, elements.at(i)));
        return result;
    }

    JSONValue m_value;
    JSONDateDecoder m_dates;
    JSONPath m_path;
    // Where the next member lookup starts: only speeds up reading, so reading stays const.
    // Like any QString, a reader is used by one thread at a time.
    mutable quint32 m_next = 0;
};
