/*
 * Builds a reader document from JSON, whose tree comes either as an array of node objects or as
 * one compact string. For the string form a recursive descent reader moves a single position,
 * m_at, forward through the units, and each method starts where the one before it stopped.
 * Malformed input throws at once, so no partial tree gets out.
 */
#include "Reader/NativeReaderDocument.h"

#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"
#include "Support/JSONValue.h"

namespace {

// Reads the nodes string of NativeReaderDocument::fromNodes.
class NodesReader {
public:
    NodesReader(const QString& text, QStringView nodes)
        : m_text(text)
        , m_nodes(nodes)
    {
    }

    std::vector<ReaderNode> document()
    {
        std::vector<ReaderNode> nodes = children(0);
        // A stray closing mark at the top level stops children early, and the units left over show
        // it.
        if (m_at != m_nodes.size())
            fail();
        return nodes;
    }

private:
    [[noreturn]] void fail() const
    {
        throw JSONDecodeError(QStringLiteral("The node tree is malformed at %1").arg(m_at), QStringLiteral("nodes"));
    }

    // A decimal number no larger than the nodes string can use, then `end`.
    qsizetype number(char16_t end)
    {
        const qsizetype first = m_at;
        qsizetype value = 0;
        while (m_at < m_nodes.size() && m_nodes[m_at] >= u'0' && m_nodes[m_at] <= u'9') {
            value = value * 10 + (m_nodes[m_at].unicode() - u'0');
            // Tested after each digit, so value cannot overflow however many digits follow. With 5
            // units of text and 20 of nodes, 25 passes and 26 fails.
            if (value > m_text.size() + m_nodes.size())
                fail();
            ++m_at;
        }
        if (m_at == first || m_at == m_nodes.size() || m_nodes[m_at] != end)
            fail();
        ++m_at;
        return value;
    }

    QString string()
    {
        const qsizetype length = number(u':');
        // Compares with what is left instead of adding to m_at, and so keeps mid from quietly
        // returning a shorter string.
        if (length > m_nodes.size() - m_at)
            fail();
        const QString value = m_nodes.mid(m_at, length).toString();
        m_at += length;
        return value;
    }

    std::vector<ReaderNode> children(int depth)
    {
        std::vector<ReaderNode> nodes;
        // The ending unit is left unread, for the caller to judge.
        while (m_at < m_nodes.size() && m_nodes[m_at] != u')' && m_nodes[m_at] != u'h')
            nodes.push_back(node(depth));
        return nodes;
    }

    // For example, "e1:p0:t0:5;)" is a p without attributes that holds the first five units of the
    // text.
    ReaderNode node(int depth)
    {
        ReaderNode node;
        const QChar kind = m_nodes[m_at++];
        if (kind == u't') {
            const qsizetype start = number(u':');
            const qsizetype length = number(u';');
            if (start > m_text.size() || length > m_text.size() - start)
                fail();
            node.tag = QStringLiteral("text");
            node.text = m_text.mid(start, length);
            node.start = start;
            return node;
        }
        // As deep as the JSON form can be read (an object and an array a level), so that
        // nothing recurses without end.
        if (kind != u'e' || depth >= JSONValue::maxDepth / 2)
            fail();
        node.tag = string();
        for (qsizetype count = number(u':'); count > 0; --count) {
            // Read in a statement of its own: C++ does not fix the order in which arguments are
            // evaluated, so two reads inside the call could swap name and value.
            QString name = string();
            node.attributes.insert(std::move(name), string());
        }
        node.children = children(depth + 1);
        if (m_at < m_nodes.size() && m_nodes[m_at] == u'h') {
            ++m_at;
            node.html = string();
        }
        if (m_at == m_nodes.size() || m_nodes[m_at] != u')')
            fail();
        ++m_at;
        return node;
    }

    const QString& m_text;
    QStringView m_nodes;
    qsizetype m_at = 0;
};

} // namespace

NativeReaderDocument NativeReaderDocument::decode(const JSONObjectReader& json)
{
    QString text = json.string(QStringLiteral("text"));
    if (const std::optional<QString> nodes = json.optionalString(QStringLiteral("nodes")))
        return fromNodes(std::move(text), *nodes);
    return { std::move(text), json.array(QStringLiteral("children"), &ReaderNode::decode) };
}

NativeReaderDocument NativeReaderDocument::fromNodes(QString text, QStringView nodes)
{
    // The reader refers to text, so the tree must be finished before text is moved away.
    std::vector<ReaderNode> children = NodesReader(text, nodes).document();
    return { std::move(text), std::move(children) };
}
