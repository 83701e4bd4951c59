#pragma once

#include "OutlineFolder.h"

#include <QByteArray>
#include <vector>

class DemoState;

// OPML subscription lists: reading an uploaded file into folders, and writing the person's
// channels as one.
class OpmlDocument {
public:
    // The file's folders in file order: each top-level outline with feeds inside is a folder
    // (feeds of deeper outlines count as its own); top-level feeds form the folder with the
    // empty key and name. Keys are made from the names. Throws RequestError (422,
    // "invalid_opml") for a file that is not OPML or lists no feed.
    static std::vector<OutlineFolder> read(const QByteArray& data);
    // The person's own channels as folders of their feeds; private feeds only when asked.
    static QByteArray write(const DemoState& state, bool includePrivate);
};
