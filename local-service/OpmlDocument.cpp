/*
 * Converts between OPML text and the service's folders and channels. Reading is one forward pass
 * over the XML that tracks the open outlines on two stacks, files each feed under the outermost
 * open outline, and judges the document as a whole only after the pass. Writing goes the other
 * way, with one outline for each owned channel and its feeds inside. Nesting deeper than one
 * folder is flattened on reading, with the lost paths noted on the folder.
 */
#include "OpmlDocument.h"

#include "DemoState.h"
#include "RequestError.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {
RequestError notOpml(QString why)
{
    // The parser's own reasons end in a full stop already.
    while (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return RequestError::unprocessable(QStringLiteral("The file is not an OPML subscription list: %1.").arg(why),
        QStringLiteral("invalid_opml"));
}

// Prefers "text" and falls back to "title" when "text" is missing or blank. The result is empty
// when neither has a name.
QString outlineName(const QXmlStreamAttributes& attributes)
{
    const QString text = attributes.value(QStringLiteral("text")).toString().trimmed();
    return text.isEmpty() ? attributes.value(QStringLiteral("title")).toString().trimmed() : text;
}

// Finds the folder by its exact name or appends it, so outlines of the same name anywhere at the
// top level share one folder. The reference holds only until the next folder is appended, which
// may move the vector's contents.
OutlineFolder& folderNamed(std::vector<OutlineFolder>& folders, const QString& name)
{
    const auto found = std::find_if(folders.begin(), folders.end(), [&](const OutlineFolder& folder) { return folder.name == name; });
    if (found != folders.end())
        return *found;
    // Keys come from names, numbered when two names give the same key.
    QString key = name.isEmpty() ? QString() : DemoState::slugOf(name);
    // A name whose slug comes out empty gets "folder", which leaves the empty key to the nameless
    // folder alone.
    if (!name.isEmpty() && key.isEmpty())
        key = QStringLiteral("folder");
    const QString base = key;
    // Numbers are put after the base, not after the last try: if three names give "news", the keys
    // are "news", "news-2" and "news-3".
    for (int n = 2; std::any_of(folders.begin(), folders.end(), [&](const OutlineFolder& folder) { return folder.key == key; }); ++n)
        key = base + QLatin1Char('-') + QString::number(n);
    return folders.emplace_back(OutlineFolder { .key = key, .name = name, .feeds = {}, .merged = {} });
}
} // namespace

std::vector<OutlineFolder> OpmlDocument::read(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    std::vector<OutlineFolder> folders;
    bool inBody = false;
    bool sawOpml = false;
    // The names of the open outlines that are not feeds; the first is the folder.
    QStringList open;
    // One entry for each open outline inside the body, so that an end tag knows whether its
    // outline also put a name on the other stack.
    std::vector<bool> openIsFeed;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("opml"))
                sawOpml = true;
            else if (name == QLatin1String("body"))
                inBody = true;
            else if (name == QLatin1String("outline") && inBody) {
                const QXmlStreamAttributes attributes = xml.attributes();
                // An outline with a feed address, even an empty one, is a feed: one without a
                // usable address is listed as one that cannot be imported, not dropped.
                const bool isFeed = attributes.hasAttribute(QStringLiteral("xmlUrl"));
                if (isFeed) {
                    // With no outline open the feed is loose and goes to the nameless folder.
                    // Feeds under a top-level outline without a name end up there too.
                    OutlineFolder& folder = folderNamed(folders, open.isEmpty() ? QString() : open.first());
                    folder.feeds.push_back(OutlineFeed { .title = outlineName(attributes),
                        .url = attributes.value(QStringLiteral("xmlUrl")).toString().trimmed() });
                    // Folders inside folders are not kept: their feeds join the top folder, which
                    // says so.
                    if (open.size() > 1) {
                        const QString path = open.join(QStringLiteral(" › "));
                        // Each path is noted once, however many feeds it brings.
                        if (std::find(folder.merged.begin(), folder.merged.end(), path) == folder.merged.end())
                            folder.merged.push_back(path);
                    }
                } else {
                    open.append(outlineName(attributes));
                }
                openIsFeed.push_back(isFeed);
            }
        } else if (xml.isEndElement()) {
            // Outlines outside the body were never put on the stack, so their end tags must not
            // take anything off it.
            if (xml.name() == QLatin1String("outline") && !openIsFeed.empty()) {
                if (!openIsFeed.back())
                    open.removeLast();
                openIsFeed.pop_back();
            } else if (xml.name() == QLatin1String("body")) {
                inBody = false;
            }
        }
    }
    // The loop also ends at a parse error, so this check comes first: folders gathered up to that
    // point are discarded, and a broken file is reported with the parser's reason.
    if (xml.hasError())
        throw notOpml(xml.errorString());
    if (!sawOpml)
        throw notOpml(QStringLiteral("it has no opml element"));
    std::erase_if(folders, [](const OutlineFolder& folder) { return folder.feeds.empty(); });
    if (folders.empty())
        throw notOpml(QStringLiteral("it lists no feed"));
    return folders;
}

QByteArray OpmlDocument::write(const DemoState& state, bool includePrivate)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("opml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("head"));
    xml.writeTextElement(QStringLiteral("title"), QStringLiteral("Quenlark subscriptions"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("body"));
    // A channel whose feeds are all left out is still written, as an empty outline. A feed held by
    // several channels is written under each of them.
    for (const qint64 channelID : state.ownedChannelOrder) {
        const StoredChannel& channel = state.channels.at(channelID);
        xml.writeStartElement(QStringLiteral("outline"));
        xml.writeAttribute(QStringLiteral("text"), channel.name);
        xml.writeAttribute(QStringLiteral("title"), channel.name);
        for (const qint64 feedID : channel.feedIDs) {
            const StoredFeed& feed = state.feeds.at(feedID);
            if (feed.isPrivate && !includePrivate)
                continue;
            // The attributes that follow belong to this empty element, which the writer closes by
            // itself when the next element starts or ends.
            xml.writeEmptyElement(QStringLiteral("outline"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("rss"));
            xml.writeAttribute(QStringLiteral("text"), feed.title);
            xml.writeAttribute(QStringLiteral("title"), feed.title);
            xml.writeAttribute(QStringLiteral("xmlUrl"), feed.url);
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}
