#include "Support/JSONParser.h"

#include "Support/JSONDecodeError.h"
#include "Support/JSONDocument.h"
#include "Support/JSONStringBody.h"

#include <QHash>
#include <QString>
#include <charconv>
#include <cstring>
#include <memory>
#include <simdjson.h>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace ondemand = simdjson::ondemand;

namespace {

QString reasonOf(simdjson::error_code error)
{
    switch (error) {
    case simdjson::UTF8_ERROR:
        return QStringLiteral("invalid UTF-8");
    case simdjson::UNCLOSED_STRING:
        return QStringLiteral("unterminated string");
    case simdjson::STRING_ERROR:
        return QStringLiteral("invalid string");
    case simdjson::NUMBER_ERROR:
        return QStringLiteral("invalid number");
    case simdjson::EMPTY:
        return QStringLiteral("no value");
    case simdjson::T_ATOM_ERROR:
    case simdjson::F_ATOM_ERROR:
    case simdjson::N_ATOM_ERROR:
        return QStringLiteral("unexpected character");
    default:
        return QStringLiteral("malformed structure");
    }
}

std::string_view trimmedToken(std::string_view token)
{
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r'))
        token.remove_suffix(1);
    return token;
}

// simdjson's document, with the one question it leaves to its friends: whether its values
// used up the data.
class Document : public ondemand::document {
public:
    explicit Document(ondemand::document&& document)
        : ondemand::document(std::move(document))
    {
    }

    bool atEnd() const { return iter.at_end(); }
};

// The thread's simdjson parser and its padded copy of the data, kept from one document to
// the next: reading a page then allocates and first touches neither its index nor the copy.
// They stay as large as the largest document the thread has read; long answers are read on
// the API client's pool thread, which ends, and frees them, once idle.
class ThreadParser {
public:
    static ThreadParser& current()
    {
        thread_local ThreadParser reader;
        return reader;
    }

    ondemand::parser& parser() { return m_parser; }

    // simdjson reads up to SIMDJSON_PADDING bytes past the end: data without that room behind
    // it is copied into the kept buffer, which has it.
    simdjson::padded_string_view padded(const QByteArray& utf8)
    {
        const auto length = size_t(utf8.size());
        if (size_t(utf8.capacity()) >= length + simdjson::SIMDJSON_PADDING)
            return simdjson::padded_string_view(utf8.constData(), length, size_t(utf8.capacity()));
        const size_t needed = length + simdjson::SIMDJSON_PADDING;
        if (m_copyCapacity < needed) {
            m_copy = std::make_unique_for_overwrite<char[]>(needed);
            m_copyCapacity = needed;
        }
        std::memcpy(m_copy.get(), utf8.constData(), length);
        // What an earlier, longer document left behind the end is never read as this one's.
        std::memset(m_copy.get() + length, 0, simdjson::SIMDJSON_PADDING);
        return simdjson::padded_string_view(m_copy.get(), length, m_copyCapacity);
    }

private:
    ondemand::parser m_parser;
    std::unique_ptr<char[]> m_copy;
    size_t m_copyCapacity = 0;
};

// Indexes the document while On-Demand walks it. Member names are made once per distinct
// name: a page of records repeats the same few dozen.
class Builder {
public:
    Builder(const char* begin, size_t length, JSONDocument& document)
        : m_begin(begin)
        , m_end(begin + length)
        , m_document(document)
    {
    }

    void document(Document& document)
    {
        ondemand::json_type type {};
        check(document.type().get(type));
        if (type == ondemand::json_type::object || type == ondemand::json_type::array) {
            ondemand::value root;
            check(document.get_value().get(root));
            value(root, 0);
            if (!document.atEnd())
                fail(QStringLiteral("unexpected data after the value"));
            return;
        }
        // A scalar document is read by the document itself; its token runs to the end of the
        // data only when nothing follows it.
        std::string_view token;
        check(document.raw_json_token().get(token));
        m_at = token.data();
        scalar(document, type, token);
        if (token.data() + token.size() != m_end)
            fail(QStringLiteral("unexpected data after the value"));
    }

    [[noreturn]] void fail(const QString& what) const
    {
        throw JSONDecodeError(QStringLiteral("The data is not valid JSON: %1 at byte %2.")
                                  .arg(what)
                                  .arg(m_at - m_begin));
    }

    void check(simdjson::error_code error) const
    {
        if (error)
            fail(reasonOf(error));
    }

private:
    using Node = JSONDocument::Node;
    using Type = JSONValue::Type;

    quint32 value(ondemand::value value, int depth)
    {
        const std::string_view token = value.raw_json_token();
        m_at = token.data();
        ondemand::json_type type {};
        check(value.type().get(type));
        switch (type) {
        case ondemand::json_type::object: {
            ondemand::object object;
            check(value.get_object().get(object));
            return this->object(object, depth + 1);
        }
        case ondemand::json_type::array: {
            ondemand::array array;
            check(value.get_array().get(array));
            return this->array(array, depth + 1);
        }
        default:
            return scalar(value, type, token);
        }
    }

    quint32 object(ondemand::object& object, int depth)
    {
        if (depth > JSONValue::maxDepth)
            fail(QStringLiteral("nesting too deep"));
        const quint32 index = add(Type::Object);
        const size_t first = m_open.size();
        for (auto result : object) {
            ondemand::field field;
            check(std::move(result).get(field));
            const quint32 name = memberName(field, m_open.size() - first);
            const quint32 member = value(field.value(), depth);
            m_document.setName(member, name);
            m_open.push_back(member);
        }
        if (repeatsAName(first))
            m_document.setRepeatedNames(index);
        close(index, first);
        return index;
    }

    // Whether two of the members read since `first` have the same name. Each check stamps
    // the names it meets with a number of its own, so no stamp needs clearing.
    bool repeatsAName(size_t first)
    {
        ++m_check;
        for (size_t i = first; i < m_open.size(); ++i) {
            const quint32 name = m_document.node(m_open[i]).name;
            if (m_stamps.size() <= name)
                m_stamps.resize(name + 1, 0);
            if (m_stamps[name] == m_check)
                return true;
            m_stamps[name] = m_check;
        }
        return false;
    }

    quint32 array(ondemand::array& array, int depth)
    {
        if (depth > JSONValue::maxDepth)
            fail(QStringLiteral("nesting too deep"));
        const quint32 index = add(Type::Array);
        const size_t first = m_open.size();
        for (auto result : array) {
            ondemand::value element;
            check(std::move(result).get(element));
            m_open.push_back(value(element, depth));
        }
        close(index, first);
        return index;
    }

    // Gives the container its children, the nodes read since `first`.
    void close(quint32 container, size_t first)
    {
        m_document.setChildren(container, m_open.data() + first, quint32(m_open.size() - first));
        m_open.resize(first);
    }

    quint32 add(Type type)
    {
        Node node;
        node.type = type;
        return m_document.add(node);
    }

    // A string, number, Boolean or null, of a value or of a scalar document.
    template <class Source>
    quint32 scalar(Source& source, ondemand::json_type type, std::string_view token)
    {
        switch (type) {
        case ondemand::json_type::string:
            return string(token);
        case ondemand::json_type::number:
            return number(source, token);
        case ondemand::json_type::boolean: {
            Node node;
            node.type = Type::Boolean;
            check(source.get_bool().get(node.boolean));
            return m_document.add(node);
        }
        case ondemand::json_type::null: {
            bool null = false;
            check(source.is_null().get(null));
            if (!null)
                fail(QStringLiteral("unexpected character"));
            return add(Type::Null);
        }
        default:
            fail(QStringLiteral("unexpected character"));
        }
    }

    // Text without escapes stays in the document's bytes, whose UTF-8 simdjson's first pass
    // has checked; text with escapes is decoded now, which also checks them.
    quint32 string(std::string_view token)
    {
        const std::string_view quoted = trimmedToken(token);
        const std::string_view body = quoted.substr(1, quoted.size() - 2);
        Node node;
        node.type = Type::String;
        if (std::memchr(body.data(), '\\', body.size())) {
            node.decoded = true;
            node.position = m_document.addDecoded(text(body));
        } else {
            node.position = quint64(body.data() - m_begin);
            node.size = quint32(body.size());
        }
        return m_document.add(node);
    }

    // The text between a string's quotes.
    QString text(std::string_view body) const
    {
        auto text = JSONStringBody::text(body);
        if (!text)
            fail(QStringLiteral("invalid string"));
        return *std::move(text);
    }

    // Integer literals keep their exact 64-bit value. One outside 64 bits still reads as a
    // number, without an exact value; simdjson refuses those, so they are read here.
    template <class Source>
    quint32 number(Source& source, std::string_view token)
    {
        ondemand::number_type type {};
        check(source.get_number_type().get(type));
        Node node;
        node.type = Type::Number;
        if (type == ondemand::number_type::floating_point_number) {
            check(source.get_double().get(node.number));
            return m_document.add(node);
        }
        node.integerLiteral = true;
        const std::string_view literal = trimmedToken(token);
        int64_t exact = 0;
        uint64_t unsignedValue = 0;
        if (type == ondemand::number_type::signed_integer && !source.get_int64().get(exact)) {
            node.exact = true;
            node.integer = exact;
            node.negativeZero = exact == 0 && literal.front() == '-';
        } else if (type == ondemand::number_type::unsigned_integer && !source.get_uint64().get(unsignedValue)) {
            node.number = double(unsignedValue);
        } else {
            node.number = wideInteger(literal);
        }
        return m_document.add(node);
    }

    double wideInteger(std::string_view literal) const
    {
        const std::string_view digits = literal.substr(literal.front() == '-' ? 1 : 0);
        const bool wellFormed = digits.size() > 1 && digits.front() != '0'
            && digits.find_first_not_of("0123456789") == std::string_view::npos;
        if (!wellFormed)
            fail(QStringLiteral("invalid number"));
        double value = 0;
        const auto parsed = std::from_chars(literal.data(), literal.data() + literal.size(), value);
        if (parsed.ec != std::errc())
            fail(QStringLiteral("number out of range"));
        return value;
    }

    // Looked up by the name as written: simdjson's unescaped copy of every key would be one
    // more pass over it. The first pass has checked that the name ends in an unescaped quote.
    // The records of a page repeat the same names in the same order, so the spelling last
    // met at the member's position is tried first: the same bytes followed by the quote are
    // the same name, escapes included.
    quint32 memberName(const ondemand::field& field, size_t position)
    {
        const char* const begin = field.key().raw();
        if (position < m_lastAt.size()) {
            const auto& [spelling, name] = m_lastAt[position];
            const bool fits = spelling.size() < size_t(m_end - begin);
            if (fits && std::memcmp(begin, spelling.data(), spelling.size()) == 0 && begin[spelling.size()] == '"')
                return name;
        } else {
            m_lastAt.resize(position + 1);
        }
        const char* end = begin;
        while (*end != '"')
            end += *end == '\\' ? 2 : 1;
        auto [entry, added] = m_names.try_emplace(std::string_view(begin, size_t(end - begin)));
        if (added) {
            // Spellings of the same text ("a", "\u0061") are one name.
            QString name = text(entry->first);
            auto byText = m_nameIDs.constFind(name);
            if (byText == m_nameIDs.constEnd())
                byText = m_nameIDs.insert(name, m_document.addName(name));
            entry->second = *byText;
        }
        m_lastAt[position] = *entry;
        return entry->second;
    }

    const char* m_begin;
    const char* m_end;
    JSONDocument& m_document;
    // Where the value being read begins, for the error message.
    const char* m_at = m_begin;
    // Member names by spelling and by text.
    std::unordered_map<std::string_view, quint32> m_names;
    QHash<QString, quint32> m_nameIDs;
    // The spelling and name last met at each member position.
    std::vector<std::pair<std::string_view, quint32>> m_lastAt;
    // The children of the containers being read, innermost last.
    std::vector<quint32> m_open;
    // Per member name, the last repeatsAName check that met it.
    std::vector<quint64> m_stamps;
    quint64 m_check = 0;
};

} // namespace

JSONValue JSONParser::parseDocument(const QByteArray& utf8)
{
    ThreadParser& reader = ThreadParser::current();
    const simdjson::padded_string_view bytes = reader.padded(utf8);
    // The index refers to the bytes by their offset, the same in the padded copy.
    auto index = std::make_shared<JSONDocument>(utf8);
    Builder builder(bytes.data(), bytes.length(), *index);
    ondemand::document iterated;
    builder.check(reader.parser().iterate(bytes).get(iterated));
    Document document(std::move(iterated));
    builder.document(document);
    return JSONValue(std::move(index), 0);
}
