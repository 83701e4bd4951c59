/*
 * Finds members of one object and hands them on as elements, which do the typed reading and throw
 * the type errors. A lookup passes through present, which turns a missing or null member into
 * nullopt, or through required, which throws for both. The optional accessors build on present,
 * and those with a fallback build on the optional ones. All lookups share m_next, which moves even
 * in const calls.
 */
#include "Support/JSONReader.h"

#include "Support/JSONDecodeError.h"
#include "Support/JSONDocument.h"

JSONObjectReader::JSONObjectReader(JSONValue value, JSONDateDecoder dates, JSONPath path)
    : m_value(std::move(value))
    , m_dates(dates)
    , m_path(std::move(path))
{
    // The lookups use the value as an object without checking again, so other types must be
    // refused here. The test reads the fields because the parameters have been moved from.
    if (m_value.type() != JSONValue::Type::Object)
        JSONElement::mismatch(m_value, QStringLiteral("an object"), m_path.text());
}

JSONObjectReader JSONObjectReader::fromBytes(const QByteArray& utf8, JSONDateDecoder dates)
{
    return JSONObjectReader(JSONValue::parse(utf8), dates);
}

std::optional<quint32> JSONObjectReader::member(const QString& key) const
{
    // A member found at position 3 leaves 4 in m_next, where the search for the next key begins.
    // contains and isNull move it too.
    return m_value.document()->member(m_value.index(), key, m_next);
}

bool JSONObjectReader::contains(const QString& key) const
{
    return member(key).has_value();
}

bool JSONObjectReader::isNull(const QString& key) const
{
    const std::optional<quint32> found = member(key);
    return found && m_value.document()->type(*found) == JSONValue::Type::Null;
}

QStringList JSONObjectReader::keys() const
{
    const JSONDocument& document = *m_value.document();
    QStringList names;
    for (quint32 i = 0; i < document.count(m_value.index()); ++i)
        names.append(document.name(document.child(m_value.index(), i)));
    return names;
}

std::optional<JSONElement> JSONObjectReader::present(const QString& key) const
{
    const std::optional<quint32> found = member(key);
    if (!found || m_value.document()->type(*found) == JSONValue::Type::Null)
        return std::nullopt;
    // The element points to m_path and key instead of copying them, so it must not outlive this
    // reader or the caller's key. The accessors finish with it before they return.
    return JSONElement(m_value.document(), *found, m_path, key, m_dates);
}

JSONElement JSONObjectReader::required(const QString& key) const
{
    const std::optional<quint32> found = member(key);
    if (!found)
        throw JSONDecodeError(QStringLiteral("value is missing"), m_path.member(key).text());
    if (m_value.document()->type(*found) == JSONValue::Type::Null)
        throw JSONDecodeError(QStringLiteral("value is null"), m_path.member(key).text());
    return JSONElement(m_value.document(), *found, m_path, key, m_dates);
}

JSONValue JSONObjectReader::value(const QString& key) const
{
    // A null member throws here too, so this accessor cannot return a JSON null; isNull tests for
    // one.
    return required(key).value();
}

QString JSONObjectReader::string(const QString& key) const
{
    return required(key).string();
}

qint64 JSONObjectReader::int64(const QString& key) const
{
    return required(key).int64();
}

double JSONObjectReader::number(const QString& key) const
{
    return required(key).number();
}

bool JSONObjectReader::boolean(const QString& key) const
{
    return required(key).boolean();
}

QDateTime JSONObjectReader::date(const QString& key) const
{
    return required(key).date();
}

JSONObjectReader JSONObjectReader::object(const QString& key) const
{
    return required(key).object();
}

// Read is one of the element's readers and T its plain return type, so &JSONElement::int64 gives
// std::optional<qint64>. A present member of another type still throws from Read and does not
// become nullopt. The return type is deduced, so this definition has to stay above the accessors
// that use it.
template <auto Read>
auto JSONObjectReader::readOptional(const QString& key) const
{
    using T = std::decay_t<std::invoke_result_t<decltype(Read), const JSONElement&>>;
    const auto element = present(key);
    return element ? std::optional<T>(std::invoke(Read, *element)) : std::optional<T>();
}

std::optional<QString> JSONObjectReader::optionalString(const QString& key) const
{
    return readOptional<&JSONElement::string>(key);
}

std::optional<qint64> JSONObjectReader::optionalInt64(const QString& key) const
{
    return readOptional<&JSONElement::int64>(key);
}

std::optional<double> JSONObjectReader::optionalNumber(const QString& key) const
{
    return readOptional<&JSONElement::number>(key);
}

std::optional<bool> JSONObjectReader::optionalBoolean(const QString& key) const
{
    return readOptional<&JSONElement::boolean>(key);
}

std::optional<QDateTime> JSONObjectReader::optionalDate(const QString& key) const
{
    return readOptional<&JSONElement::date>(key);
}

std::optional<JSONObjectReader> JSONObjectReader::optionalObject(const QString& key) const
{
    return readOptional<&JSONElement::object>(key);
}

QString JSONObjectReader::string(const QString& key, const QString& fallback) const
{
    return optionalString(key).value_or(fallback);
}

qint64 JSONObjectReader::int64(const QString& key, qint64 fallback) const
{
    // With a fallback of 5, a missing or null member gives 5 and the number 7 gives 7, but the
    // text "7" throws.
    return optionalInt64(key).value_or(fallback);
}

double JSONObjectReader::number(const QString& key, double fallback) const
{
    return optionalNumber(key).value_or(fallback);
}

bool JSONObjectReader::boolean(const QString& key, bool fallback) const
{
    return optionalBoolean(key).value_or(fallback);
}
