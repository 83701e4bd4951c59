#pragma once

#include "Support/JSONValue.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

// One parsed JSON text as a flat index over its bytes: a node per value in document order,
// each container's children as a run of node numbers, member names once per text. Text
// without escapes stays in the bytes until it is read, so reading a record converts each of
// its strings once, straight into the QString it keeps. Built by JSONParser; read through
// JSONValue, JSONElement and JSONObjectReader, which address nodes by number.
class JSONDocument {
public:
    using Type = JSONValue::Type;

    struct Node {
        Type type = Type::Null;
        // For a number: written as an integer literal, and then whether `exact` holds it.
        bool integerLiteral = false;
        bool exact = false;
        // "-0": the exact integer 0, but the number -0.0.
        bool negativeZero = false;
        // For a string: `position` numbers a text decoded while parsing, not a byte.
        bool decoded = false;
        // For an object: some name is given to more than one member.
        bool repeatedNames = false;
        // The member name's number when the node is an object's member.
        quint32 name = 0;
        // String bytes, or a container's children. simdjson reads no document of 4 GiB or
        // more, so neither needs more than 32 bits.
        quint32 size = 0;
        union {
            bool boolean;
            double number;
            qint64 integer;
            // Where a string's bytes begin, or a container's first entry in `m_children`.
            quint64 position = 0;
        };
    };

    explicit JSONDocument(QByteArray source);

    const Node& node(quint32 index) const { return m_nodes[index]; }
    Type type(quint32 index) const { return m_nodes[index].type; }
    QString string(quint32 index) const;
    QAnyStringView stringView(quint32 index) const;
    double number(quint32 index) const;
    std::optional<qint64> int64(quint32 index) const;

    quint32 count(quint32 container) const { return m_nodes[container].size; }
    quint32 child(quint32 container, quint32 position) const;
    const QString& name(quint32 member) const { return m_names[m_nodes[member].name]; }
    // The member named `key` of an object; of duplicate names the last one counts. Records
    // are mostly read in the order they are written, so the search starts at position `next`
    // among the members and leaves there the position after the member it found.
    std::optional<quint32> member(quint32 object, const QString& key, quint32& next) const;

    // Building, for the parser: nodes are added in document order and a container gets its
    // children once they are all added.
    quint32 add(const Node& node);
    quint32 addDecoded(QString text);
    quint32 addName(QString name);
    void setName(quint32 member, quint32 name) { m_nodes[member].name = name; }
    void setChildren(quint32 container, const quint32* first, quint32 count);
    void setRepeatedNames(quint32 object) { m_nodes[object].repeatedNames = true; }

private:
    QByteArray m_source;
    std::vector<Node> m_nodes;
    std::vector<quint32> m_children;
    std::vector<QString> m_names;
    std::vector<QString> m_decoded;
};
