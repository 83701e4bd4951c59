#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

class JSONObjectReader;

// One node of the reader script's document: an element with its attributes and children, or
// a run of text (tag "text") that knows where it stands in the document's plain text.
struct ReaderNode {
    // The element name in lower case; "text" for a text node.
    QString tag;
    // The element's own markup; players keep it as their embed.
    std::optional<QString> html;
    // The characters of a text node.
    std::optional<QString> text;
    // Offset of the first UTF-16 unit of `text` in the document's plain text; absent for text
    // that has no place there.
    std::optional<qint64> start;
    // Attributes by name; none when the script sent none.
    QHash<QString, QString> attributes;
    std::vector<ReaderNode> children;

    bool operator==(const ReaderNode&) const = default;

    // Strict: a missing "tag", an attribute that is not text, a "start" that is not a whole
    // number or "children" that is not an array fails, throwing JSONDecodeError. Missing or
    // null optional keys give nothing; other keys are ignored.
    static ReaderNode decode(const JSONObjectReader& json);

    std::optional<QString> attribute(const QString& name) const;
    // An attribute written as a decimal integer: an optional sign, then digits only. Numbers
    // beyond 64 bits read as the nearest 64-bit limit; anything else reads as nothing.
    std::optional<qint64> integerAttribute(const QString& name) const;

    // A "video", or an "iframe" the script marked as a video player.
    bool isVideo() const;
    // This node or any descendant is a video.
    bool containsVideo() const;
    // Visible text, an image, a table, a rule or a non-video player somewhere below this node;
    // a video's own subtree never counts.
    bool hasContentOtherThanVideo() const;
};
