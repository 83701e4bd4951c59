#pragma once

#include "Reader/ReaderNode.h"

#include <QString>
#include <QStringView>
#include <vector>

class JSONObjectReader;

// An article as the reader script describes it: its plain text, the space in which highlights
// and selections are counted, and the tree of nodes that the renderer turns into reader text.
struct NativeReaderDocument {
    QString text;
    std::vector<ReaderNode> children;

    bool operator==(const NativeReaderDocument&) const = default;

    // "text" is required, and the tree in one of two forms: "nodes", the string in which the
    // reader script writes it (fromNodes), or "children", an array of node objects
    // (ReaderNode::decode). Any node that fails to decode fails the whole document
    // (JSONDecodeError).
    static NativeReaderDocument decode(const JSONObjectReader& json);

    // The document of `text` and the tree written in `nodes`, where a text node names its
    // characters by their place in `text` and an element is written as
    //   "e" tag count ":" (name value){count} children ["h" markup] ")"
    // each string as its length, ":" and its UTF-16 units, and a text node as
    //   "t" start ":" length ";".
    // Throws JSONDecodeError for anything else, for a text node outside `text` and for elements
    // nested deeper than JSON is read.
    static NativeReaderDocument fromNodes(QString text, QStringView nodes);
};
