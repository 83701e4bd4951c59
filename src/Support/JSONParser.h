#pragma once

#include "Support/JSONValue.h"

#include <QByteArray>

// Reads one JSON text (RFC 8259) into a JSONDocument with simdjson's On-Demand parser, which
// validates UTF-8 and the syntax of every value it is asked for; the result is its first
// value. Used through JSONValue::parse.
class JSONParser {
public:
    JSONParser() = delete;

    static JSONValue parseDocument(const QByteArray& utf8);
};
