#include "Reader/ReaderNode.h"

#include "Support/JSONReader.h"

#include <algorithm>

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

std::optional<QString> ReaderNode::attribute(const QString& name) const
{
    const auto found = attributes.constFind(name);
    if (found == attributes.constEnd())
        return std::nullopt;
    return *found;
}

bool ReaderNode::isVideo() const
{
    if (tag == u"video")
        return true;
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
    if (tag == u"text") {
        const QString characters = text.value_or(QString());
        return std::any_of(characters.begin(), characters.end(), [](QChar c) { return !c.isSpace(); });
    }
    if (tag == u"img" || tag == u"audio" || tag == u"iframe" || tag == u"table" || tag == u"hr")
        return true;
    return std::any_of(children.begin(), children.end(), [](const ReaderNode& child) {
        return child.hasContentOtherThanVideo();
    });
}
