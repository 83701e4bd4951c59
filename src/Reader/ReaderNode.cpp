/*
 * Builds the node tree from the script's JSON and answers questions about it. decode() passes
 * itself to the reader of the children, so decoding a root reads its whole tree. The video queries
 * walk that tree recursively and stop at the first match.
 */
#include "Reader/ReaderNode.h"

#include "Support/JSONReader.h"

#include <algorithm>
#include <limits>

namespace {

QHash<QString, QString> decodeAttributes(const JSONObjectReader& json)
{
    QHash<QString, QString> attributes;
    for (const QString& name : json.keys())
        attributes.insert(name, json.string(name));
    return attributes;
}

} // namespace

ReaderNode ReaderNode::decode(const JSONObjectReader& json)
{
    ReaderNode node;
    node.tag = json.string(QStringLiteral("tag"));
    node.html = json.optionalString(QStringLiteral("html"));
    node.text = json.optionalString(QStringLiteral("text"));
    node.start = json.optionalInt64(QStringLiteral("start"));
    if (const auto attributes = json.optionalObject(QStringLiteral("attributes")))
        node.attributes = decodeAttributes(*attributes);
    node.children = json.arrayOrEmpty(QStringLiteral("children"), &ReaderNode::decode);
    return node;
}

// An attribute that is present but empty gives an empty string rather than nothing, so callers can
// test for a bare flag such as "reversed".
std::optional<QString> ReaderNode::attribute(const QString& name) const
{
    const auto found = attributes.constFind(name);
    if (found == attributes.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<qint64> ReaderNode::integerAttribute(const QString& name) const
{
    const std::optional<QString> value = attribute(name);
    if (!value)
        return std::nullopt;
    QStringView digits(*value);
    const bool negative = digits.startsWith(u'-');
    // Only one sign is removed; a second one, as in "+-5", fails the digit test below.
    if (negative || digits.startsWith(u'+'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    // Negative numbers are built downwards from zero, because the lowest 64-bit value has no
    // positive counterpart.
    const qint64 limit = negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    qint64 number = 0;
    // The loop goes on after the limit is reached, so a stray character later in the text still
    // makes the result nothing.
    for (const QChar c : digits) {
        // Compared with the ASCII digits, so digits of other scripts are rejected.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // With 922337203685477580 read so far, a further 7 gives exactly the upper limit, while an
        // 8 exceeds (limit - 8) / 10 and is clamped to it.
        const int digit = c.unicode() - u'0';
        // Accumulate towards the sign's limit and stop there instead of wrapping around.
        if (negative ? number < (limit + digit) / 10 : number > (limit - digit) / 10)
            number = limit;
        else
            number = number * 10 + (negative ? -digit : digit);
    }
    return number;
}

bool ReaderNode::isVideo() const
{
    if (tag == u"video")
        return true;
    // A missing attribute compares unequal, so an unmarked iframe is not a video.
    return tag == u"iframe" && attribute(QStringLiteral("data-reader-media")) == QStringLiteral("video");
}

bool ReaderNode::containsVideo() const
{
    return isVideo() || std::any_of(children.begin(), children.end(), [](const ReaderNode& child) {
        return child.containsVideo();
    });
}

bool ReaderNode::hasContentOtherThanVideo() const
{
    if (isVideo())
        return false;
    // Text made only of white space, such as line breaks between elements, does not count.
    if (tag == u"text") {
        const QString characters = text.value_or(QString());
        return std::any_of(characters.begin(), characters.end(), [](QChar c) { return !c.isSpace(); });
    }
    // Video iframes have already returned above, so an iframe here is some other player. A table
    // counts even when it has no children.
    if (tag == u"img" || tag == u"audio" || tag == u"iframe" || tag == u"table" || tag == u"hr")
        return true;
    return std::any_of(children.begin(), children.end(), [](const ReaderNode& child) {
        return child.hasContentOtherThanVideo();
    });
}
