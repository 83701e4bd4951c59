#pragma once

#include <QString>
#include <vector>

// A feed of a subscription list, as an OPML file or another feed service lists it.
struct OutlineFeed {
    QString title;
    QString url;
};

// A folder of a subscription list. Feeds outside any folder form the folder with the empty key.
struct OutlineFolder {
    QString key;
    QString name;
    std::vector<OutlineFeed> feeds;
};
