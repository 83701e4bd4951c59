/*
 * Sends OPML texts written in different styles to a signed-in local service and compares the
 * folders and feeds that its preview reports. Each preview is flattened to one line of text per
 * folder, so a single list comparison covers names, titles, addresses and order.
 */
#include "Networking/OPMLPreview.h"
#include "support/Await.h"
#include "support/SignedInLocalService.h"

#include <QStringList>
#include <gtest/gtest.h>

using testing_support::await;

namespace {

// Files shaped like the exports of other common feed readers, sent through the client to the
// local service for a preview: what folders and feeds it finds is what an import would bring.
struct ReaderFile {
    // Used only to name the case when a check fails.
    const char* shape;
    QByteArray data;
    // "Folder: title <url>, …" per folder, in order.
    QStringList folders;
};

// Joins a folder's feeds with commas after its name. A folder without feeds would still give a
// line, "name: ", so it could not go unnoticed in the comparison.
QStringList described(const OPMLPreview& preview)
{
    QStringList folders;
    for (const OPMLPreviewFolder& folder : preview.folders) {
        QStringList feeds;
        for (const OPMLPreviewFeed& feed : folder.feeds)
            feeds.append(feed.title + QStringLiteral(" <") + feed.url + QLatin1Char('>'));
        folders.append(folder.name + QStringLiteral(": ") + feeds.join(QStringLiteral(", ")));
    }
    return folders;
}

TEST(OPMLReaderFiles, PreviewsTheFilesOtherReadersWrite)
{
    // The second file shows that nested folders collapse into the outermost one: Essays sits in
    // "Long reads" but is listed under "Reading". Its empty text attribute gives way to the title,
    // and an outline without a type still counts as a feed. In the third, a feed outside any
    // folder lands in one called "Imported", and entities come back as plain characters, in
    // addresses too.
    const ReaderFile files[] = {
        { "OPML 1.0 with text and title, type rss and htmlUrl",
            R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="1.0">
  <head><title>Subscriptions in another reader</title></head>
  <body>
    <outline text="Tech" title="Tech">
      <outline type="rss" text="Ars" title="Ars" xmlUrl="https://ars.example/feed" htmlUrl="https://ars.example/"/>
    </outline>
  </body>
</opml>)",
            { QStringLiteral("Tech: Ars <https://ars.example/feed>") } },
        { "nested folders, title without text, no type",
            R"(<?xml version="1.0"?>
<opml version="2.0"><head/><body>
  <outline title="Reading">
    <outline title="Long reads">
      <outline title="Essays" xmlUrl="https://essays.example/atom.xml"/>
    </outline>
    <outline text="" title="Notes" xmlUrl="https://notes.example/rss"/>
  </outline>
</body></opml>)",
            { QStringLiteral("Reading: Essays <https://essays.example/atom.xml>, Notes <https://notes.example/rss>") } },
        { "a byte order mark, names beyond ASCII and entities",
            "\xEF\xBB\xBF" R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Caf&#233;</title></head><body>
  <outline text="Caf&#233; &amp; Küche">
    <outline type="rss" text="日本のニュース" xmlUrl="https://news.example/feed?a=1&amp;b=2"/>
  </outline>
  <outline type="rss" text="Loose &lt;one&gt;" xmlUrl="https://loose.example/feed"/>
</body></opml>)",
            { QStringLiteral("Café & Küche: 日本のニュース <https://news.example/feed?a=1&b=2>"),
                QStringLiteral("Imported: Loose <one> <https://loose.example/feed>") } },
    };
    testing_support::SignedInLocalService local;
    // Stops here if the service did not come up, since each preview below needs it.
    ASSERT_TRUE(local.isReady());
    for (const ReaderFile& file : files) {
        SCOPED_TRACE(file.shape);
        // One service and one session serve all the files, while each upload gets its own
        // boundary.
        const OPMLPreview preview = await(local.client().previewOPML(
            OPMLUpload { file.data, QStringLiteral("subscriptions.opml"), OPMLUpload::newBoundary() }));
        EXPECT_EQ(described(preview), file.folders);
    }
}

} // namespace
