#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class JSONDocument;

// One value of a parsed JSON document, which it keeps alive. Unlike QJsonValue it keeps object
// members in document order and remembers whether a number was written as an integer literal,
// so that 7.0 and 1e2 are not mistaken for integers and 64-bit ids keep every digit.
class JSONValue {
public:
    enum class Type : quint8 { Null, Boolean, Number, String, Array, Object };

    // The null value.
    JSONValue() = default;
    // Node `index` of `document`.
    JSONValue(std::shared_ptr<const JSONDocument> document, quint32 index);

    // Strict RFC 8259 parse of UTF-8 bytes; any top-level value is accepted. Throws
    // JSONDecodeError on bad syntax, invalid UTF-8, lone surrogates, numbers too large for a
    // double, trailing bytes and nesting deeper than maxDepth.
    static JSONValue parse(const QByteArray& utf8);
    static constexpr int maxDepth = 512;

    Type type() const;
    bool isNull() const { return type() == Type::Null; }

    // Accessors for the value's own type; calling one for another type throws std::logic_error.
    bool toBoolean() const;
    double toDouble() const;
    // Written without fraction or exponent ("-12", not "12.0" or "1e1").
    bool isIntegerLiteral() const;
    // The exact value of an integer literal that fits in 64 bits; nullopt otherwise.
    std::optional<qint64> toInt64() const;
    QString toString() const;
    // The same text without a copy, valid while the document lives: the document's own UTF-8
    // bytes, or the text decoded while parsing when it had escapes.
    QAnyStringView toStringView() const;
    std::vector<JSONValue> elements() const;
    std::vector<std::pair<QString, JSONValue>> members() const;

    // The member named `key`; of duplicate keys the last one counts. nullopt when absent or
    // when this is not an object.
    std::optional<JSONValue> find(const QString& key) const;

    const std::shared_ptr<const JSONDocument>& document() const { return m_document; }
    quint32 index() const { return m_index; }

    static QString typeName(Type type);

private:
    // This value's node, which must be of `type`.
    quint32 expect(Type type) const;

    std::shared_ptr<const JSONDocument> m_document;
    quint32 m_index = 0;
};
