/*
 * Holds a JSON document as flat tables whose entries refer to each other by index. What a node's
 * `position` means depends on its kind: a byte offset into the source, an index into the decoded
 * strings, or the start of a container's run in `m_children`. The add functions return the index
 * that later calls take, so a container's children must be added before setChildren() can list
 * them.
 */
#include "Support/JSONDocument.h"

#include "Support/JSONStringBody.h"

JSONDocument::JSONDocument(QByteArray source)
    : m_source(std::move(source))
{
}

QString JSONDocument::string(quint32 index) const
{
    const Node& node = m_nodes[index];
    if (node.decoded)
        return m_decoded[node.position];
    return JSONStringBody::plainText(std::string_view(m_source.constData() + node.position, node.size));
}

// Unlike string(), this refers to text the document holds, so the view must not outlive it.
QAnyStringView JSONDocument::stringView(quint32 index) const
{
    const Node& node = m_nodes[index];
    if (node.decoded)
        return m_decoded[node.position];
    return QUtf8StringView(m_source.constData() + node.position, node.size);
}

double JSONDocument::number(quint32 index) const
{
    const Node& node = m_nodes[index];
    if (!node.exact)
        return node.number;
    // An integer has no negative zero, hence the flag. Above 2^53 the conversion rounds:
    // 9007199254740993 gives 9007199254740992, while int64() keeps it exact.
    return node.negativeZero ? -0.0 : double(node.integer);
}

std::optional<qint64> JSONDocument::int64(quint32 index) const
{
    const Node& node = m_nodes[index];
    return node.exact ? std::optional<qint64>(node.integer) : std::nullopt;
}

quint32 JSONDocument::child(quint32 container, quint32 position) const
{
    return m_children[m_nodes[container].position + position];
}

// `next` is a hint where to begin, moved past each match found here, so reading members in their
// stored order takes one comparison each. With 3 members and `next` at 2, the order is 2, 0, 1. A
// miss leaves it unchanged.
std::optional<quint32> JSONDocument::member(quint32 object, const QString& key, quint32& next) const
{
    const Node& node = m_nodes[object];
    const quint32* const members = m_children.data() + node.position;
    if (node.repeatedNames) {
        // With repeated names the last one wins, so the search runs from the end and ignores the
        // hint.
        for (quint32 i = node.size; i-- > 0;) {
            if (m_names[m_nodes[members[i]].name] == key)
                return members[i];
        }
        return std::nullopt;
    }
    // Each name is given once: the first match is the only one.
    for (quint32 i = 0, at = next < node.size ? next : 0; i < node.size; ++i, at = at + 1 < node.size ? at + 1 : 0) {
        if (m_names[m_nodes[members[at]].name] == key) {
            next = at + 1;
            return members[at];
        }
    }
    return std::nullopt;
}

quint32 JSONDocument::add(const Node& node)
{
    m_nodes.push_back(node);
    return quint32(m_nodes.size() - 1);
}

quint32 JSONDocument::addDecoded(QString text)
{
    m_decoded.push_back(std::move(text));
    return quint32(m_decoded.size() - 1);
}

quint32 JSONDocument::addName(QString name)
{
    m_names.push_back(std::move(name));
    return quint32(m_names.size() - 1);
}

void JSONDocument::setChildren(quint32 container, const quint32* first, quint32 count)
{
    // Read before the append, the size is where the new run starts: with 5 entries held and 3
    // added, child(container, 2) reads entry 7.
    m_nodes[container].position = m_children.size();
    m_nodes[container].size = count;
    m_children.insert(m_children.end(), first, first + count);
}
