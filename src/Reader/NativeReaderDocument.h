#pragma once

#include "Reader/ReaderNode.h"

#include <QString>
#include <vector>

class JSONObjectReader;

// An article as the reader script describes it: its plain text, the space in which highlights
// and selections are counted, and the tree of nodes that the renderer turns into reader text.
struct NativeReaderDocument {
    QString text;
    std::vector<ReaderNode> children;

    bool operator==(const NativeReaderDocument&) const = default;

    // Both "text" and "children" are required; any node that fails to decode fails the whole
    // document (JSONDecodeError).
    static NativeReaderDocument decode(const JSONObjectReader& json);
};
