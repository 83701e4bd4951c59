#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// One parsed JSON value. Unlike QJsonValue it keeps object members in document order and
// remembers whether a number was written as an integer literal, so that 7.0 and 1e2 are not
// mistaken for integers and 64-bit ids keep every digit.
class JSONValue {
public:
    enum class Type { Null, Boolean, Number, String, Array, Object };
    using Array = std::vector<JSONValue>;
    using Member = std::pair<QString, JSONValue>;
    using Object = std::vector<Member>;

    JSONValue() = default;
    static JSONValue boolean(bool value);
    static JSONValue number(double value);
    // A number written as an integer literal; `exact` when it fits in 64 bits.
    static JSONValue integerLiteral(double value, std::optional<qint64> exact);
    static JSONValue string(QString value);
    static JSONValue array(Array elements);
    static JSONValue object(Object members);

    // Strict RFC 8259 parse of UTF-8 bytes; any top-level value is accepted. Throws
    // JSONDecodeError on bad syntax, invalid UTF-8, lone surrogates, numbers too large for a
    // double, trailing bytes and nesting deeper than maxDepth.
    static JSONValue parse(const QByteArray& utf8);
    static constexpr int maxDepth = 512;

    Type type() const;
    bool isNull() const { return type() == Type::Null; }

    // Accessors for the value's own type; calling one for another type is a programming error.
    bool toBoolean() const;
    double toDouble() const;
    // Written without fraction or exponent ("-12", not "12.0" or "1e1").
    bool isIntegerLiteral() const;
    // The exact value of an integer literal that fits in 64 bits; nullopt otherwise.
    std::optional<qint64> toInt64() const;
    const QString& toString() const;
    const Array& elements() const;
    const Object& members() const;

    // The member named `key`; of duplicate keys the last one counts. nullptr when absent.
    const JSONValue* find(const QString& key) const;

    static QString typeName(Type type);

private:
    struct Number {
        double value = 0;
        bool integerLiteral = false;
        std::optional<qint64> exact;
    };
    using Storage = std::variant<std::monostate, bool, Number, QString,
        std::shared_ptr<const Array>, std::shared_ptr<const Object>>;

    explicit JSONValue(Storage storage);

    Storage m_storage;
};
