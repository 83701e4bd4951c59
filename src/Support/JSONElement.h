#pragma once

#include "Support/JSONPath.h"
#include "Support/JSONValue.h"

#include <QDateTime>
#include <QString>
#include <memory>

class JSONDocument;
class JSONObjectReader;

// Reads a date value, or throws JSONDecodeError naming `path`. The service sends dates as
// text; files this program writes itself keep the default ReferenceDate form. The path is
// written out only for an error: most dates read fine.
using JSONDateDecoder = QDateTime (*)(const JSONValue& value, const JSONPath& path);

// One JSON value with its key path, read as exactly one JSON type: nothing converts between
// text, numbers and Booleans. Every reader throws JSONDecodeError on a value of another type,
// null included. The element reads the document of the JSONValue it was made from, which
// must outlive it: reading a member then copies nothing but what it returns.
class JSONElement {
public:
    JSONElement(const JSONValue& value, JSONPath path, JSONDateDecoder dates);

    QString string() const;
    // Only an integer literal that fits in 64 bits: 7.0, 1e2 and 2^63 fail.
    qint64 int64() const;
    double number() const;
    bool boolean() const;
    QDateTime date() const;
    JSONObjectReader object() const;

    // An array's length and its elements, each with its own path ("items[2]").
    qsizetype count() const;
    JSONElement at(qsizetype index) const;
    // The same element with its path joined, for reading many of its elements.
    JSONElement withJoinedPath() const;

    JSONValue value() const { return JSONValue(*m_document, m_index); }
    JSONValue::Type type() const;
    QString path() const { return fullPath().text(); }

    // Throws the type-mismatch error for `value` at `path`.
    [[noreturn]] static void mismatch(const JSONValue& value, const QString& expected, const QString& path);

    // The default date decoder: a JSON number of ReferenceDate seconds.
    static QDateTime referenceDate(const JSONValue& value, const JSONPath& path);

private:
    friend class JSONObjectReader;
    // Node `index` of the document that `document` holds.
    JSONElement(const std::shared_ptr<const JSONDocument>& document, quint32 index, JSONPath path,
        JSONDateDecoder dates);
    // The member `key` of the object at `objectPath`, both of which must outlive the element:
    // most members read fine, so their path is put together only when it is asked for.
    JSONElement(const std::shared_ptr<const JSONDocument>& document, quint32 index,
        const JSONPath& objectPath, const QString& key, JSONDateDecoder dates);

    JSONPath fullPath() const { return m_key ? m_objectPath->member(*m_key) : m_path; }
    void expect(JSONValue::Type type, const QString& expected) const;

    const std::shared_ptr<const JSONDocument>* m_document;
    quint32 m_index;
    JSONPath m_path;
    const JSONPath* m_objectPath = nullptr;
    const QString* m_key = nullptr;
    JSONDateDecoder m_dates;
};
