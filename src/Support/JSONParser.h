#pragma once

#include "Support/JSONValue.h"

#include <QByteArray>
#include <QString>

// Recursive-descent reader of one JSON text (RFC 8259) into a JSONValue. Used through
// JSONValue::parse.
class JSONParser {
public:
    explicit JSONParser(const QByteArray& utf8);

    JSONValue parseDocument();

private:
    JSONValue parseValue(int depth);
    JSONValue parseObject(int depth);
    JSONValue parseArray(int depth);
    QString parseString();
    JSONValue parseNumber();
    void expectLiteral(const char* literal);
    void appendEscape(QString& out);
    void appendUtf8Sequence(QString& out);
    char32_t parseHexQuad();
    void skipWhitespace();
    bool atEnd() const { return m_pos == m_end; }
    [[noreturn]] void fail(const QString& what) const;

    const char* m_begin;
    const char* m_pos;
    const char* m_end;
};
