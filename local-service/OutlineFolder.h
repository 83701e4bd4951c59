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
    // The folders inside this one whose feeds joined it, each as its path ("Tech › Programming").
    std::vector<QString> merged;

    // `folders` with the unnamed folder of loose feeds named `name`: the name of the channel an
    // import makes of it, so that a preview shows what the import will do.
    static std::vector<OutlineFolder> namingLooseFeeds(std::vector<OutlineFolder> folders, const QString& name)
    {
        for (OutlineFolder& folder : folders) {
            if (folder.key.isEmpty() && folder.name.isEmpty())
                folder.name = name;
        }
        return folders;
    }
};
