/*
 * Checks how a service's preview of an OPML file is decoded, turned into an import plan and
 * counted. The plan and count tests start from the same JSON text, decoded afresh by preview(), so
 * its three folders and six feeds fix the numbers they expect. Choices keyed by folder override
 * what a folder proposes, and both the plan and the counts have to follow that rule in the same
 * way.
 */
#include "Networking/OPMLImportPlan.h"
#include "Networking/OPMLPreview.h"
#include "Networking/OPMLPreviewCounts.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"

#include <gtest/gtest.h>

using testing_support::decodeService;
using testing_support::encoded;

namespace {

// Folder "tech" proposes merging into channel 7, "news" proposes nothing, "blogs" proposes a
// merge without naming a channel.
const QByteArray previewJSON = R"({
  "filename": "subs.opml", "total_feeds": 6,
  "channels": [{"id": 7, "name": "Tech"}, {"id": 8, "name": "Other"}],
  "folders": [
    {"key": "tech", "name": "Tech", "default_action": "merge", "channel_id": 7, "feeds": [
      {"title": "A", "url": "https://a.example/feed", "status": "existing", "existing_channel_ids": [7]},
      {"title": "B", "url": "https://b.example/feed", "status": "existing", "existing_channel_ids": [3]},
      {"title": "C", "url": "https://c.example/feed", "status": "new"}
    ]},
    {"key": "news", "name": "News", "feeds": [
      {"url": "https://d.example/feed", "status": "invalid", "error": "not_feed"},
      {"title": "E", "status": "private"}
    ]},
    {"key": "blogs", "name": "Blogs", "default_action": "merge", "feeds": [
      {"title": "F", "url": "https://f.example/feed", "status": "existing", "existing_channel_ids": [7]}
    ]}
  ]
})";

// Changing a folder or feed in previewJSON shifts the expected plans, the encoded text and the
// counts of the tests below, so they have to be edited together.
OPMLPreview preview()
{
    return decodeService<OPMLPreview>(previewJSON);
}

} // namespace

TEST(OPMLPreview, DecodesWithDefaultsForMissingKeys)
{
    const auto p = preview();
    EXPECT_EQ(p.filename, "subs.opml");
    EXPECT_EQ(p.totalFeeds, 6);
    ASSERT_EQ(p.folders.size(), 3u);
    EXPECT_EQ(p.channels, (std::vector<OPMLOwnedChannel> { { 7, "Tech" }, { 8, "Other" } }));
    // "news" has neither default_action nor channel_id: the action falls back to "new", while the
    // channel stays unset instead of becoming 0.
    EXPECT_EQ(p.folders[1].defaultAction, "new");
    EXPECT_FALSE(p.folders[1].channelID);
    // A feed may lack its title or its url, and each decodes as empty text. Its status has no such
    // default, as the next test shows.
    EXPECT_EQ(p.folders[1].feeds[0].title, "");
    EXPECT_EQ(p.folders[1].feeds[0].error, "not_feed");
    EXPECT_EQ(p.folders[1].feeds[1].url, "");
    EXPECT_TRUE(p.folders[0].feeds[2].existingChannelIDs.empty());

    // With nothing but an empty folder list, the name, total and channels still get empty or zero
    // values.
    const auto onlyFolders = decodeService<OPMLPreview>(R"({"folders": []})");
    EXPECT_EQ(onlyFolders.filename, "");
    EXPECT_EQ(onlyFolders.totalFeeds, 0);
    EXPECT_TRUE(onlyFolders.channels.empty());
}

TEST(OPMLPreview, WrongTypesAndMissingRequiredKeysFailTheWholePreview)
{
    // A folder without its key, a feed without its status, a channel without its name, text where
    // a number belongs and 7.0 as a channel id are all refused. The depth does not matter: one bad
    // value inside a feed throws for the whole preview, and nothing is dropped quietly.
    const char* const broken[] = {
        R"({"total_feeds": "3"})",
        R"({"folders": [{"name": "No key"}]})",
        R"({"folders": [{"key": "k", "name": "n", "feeds": [{"title": "no status"}]}]})",
        R"({"folders": [{"key": "k", "name": "n", "channel_id": "7"}]})",
        R"({"folders": [{"key": "k", "name": "n", "feeds": [{"status": "existing", "existing_channel_ids": [7.0]}]}]})",
        R"({"channels": [{"id": 7}]})",
    };
    for (const char* json : broken)
        EXPECT_THROW(decodeService<OPMLPreview>(json), JSONDecodeError) << json;
}

TEST(OPMLImportPlan, FollowsChoicesThenTheFoldersProposal)
{
    using Folder = OPMLImportPlan::Folder;
    // With no choices the proposals count. "tech" merges into 7, but "blogs" asks for a merge
    // without a channel, so it becomes "new" and the plan holds no merge without a target.
    EXPECT_EQ(OPMLImportPlan::make(preview(), {}).folders,
        (std::vector<Folder> { { "tech", "merge", 7 }, { "news", "new", std::nullopt }, { "blogs", "new", std::nullopt } }));

    // Each choice replaces the proposal of its folder: skipping "tech" also clears its proposed
    // channel 7. "gone" matches no folder of the preview and must add nothing.
    const OPMLFolderChoices choices {
        { "tech", OPMLFolderChoice::skip() },
        { "news", OPMLFolderChoice::merge(8) },
        { "blogs", OPMLFolderChoice::newChannel() },
        { "gone", OPMLFolderChoice::merge(1) },
    };
    EXPECT_EQ(OPMLImportPlan::make(preview(), choices).folders,
        (std::vector<Folder> { { "tech", "skip", std::nullopt }, { "news", "merge", 8 }, { "blogs", "new", std::nullopt } }));
    // The plan is built from the preview's folders and not from the choices, so no folders means
    // an empty plan.
    EXPECT_TRUE(OPMLImportPlan::make(OPMLPreview {}, choices).folders.empty());
}

TEST(OPMLImportPlan, EncodesChannelIdOnlyForAMerge)
{
    const auto plan = OPMLImportPlan::make(preview(), {});
    // The text is compared whole, so key order matters, and a folder that is not merged must leave
    // channel_id out instead of sending null.
    EXPECT_EQ(encoded(plan),
        R"({"folders":[{"key":"tech","action":"merge","channel_id":7},{"key":"news","action":"new"},{"key":"blogs","action":"new"}]})");
    // An empty plan still writes its folders key.
    EXPECT_EQ(encoded(OPMLImportPlan {}), R"({"folders":[]})");
}

TEST(OPMLFolderChoice, EqualityComparesKindAndChannel)
{
    EXPECT_EQ(OPMLFolderChoice::merge(3), OPMLFolderChoice::merge(3));
    // The kind alone is not enough: two merges into different channels must differ.
    EXPECT_NE(OPMLFolderChoice::merge(3), OPMLFolderChoice::merge(4));
    EXPECT_NE(OPMLFolderChoice::newChannel(), OPMLFolderChoice::skip());
    EXPECT_EQ(OPMLFolderChoice::skip(), OPMLFolderChoice::skip());
}

TEST(OPMLPreviewCounts, CountEachFeedOnceUnderTheChoiceInForce)
{
    struct Case {
        const char* name;
        // Folders not named here keep their proposal, so an empty set means the proposals alone.
        OPMLFolderChoices choices;
        // In each case the six numbers add up to 6, the number of feeds. For "proposals" these are
        // C as new, B and F to add, A already there, E private and D invalid. Merging "tech" into
        // 8 instead moves A to the feeds to add, since it is only in 7, which gives 3.
        OPMLPreviewCounts counts;
    };
    // Fields: newFeeds, toAdd, alreadyThere, privateFeeds, skipped, invalid.
    const Case cases[] = {
        // Tech's proposed merge into 7 finds A there already but not B; blogs proposes no
        // channel, so F goes to a new one.
        { "proposals", {}, { 1, 2, 1, 1, 0, 1 } },
        { "tech as a new channel", { { "tech", OPMLFolderChoice::newChannel() } }, { 1, 3, 0, 1, 0, 1 } },
        { "tech merged into 8", { { "tech", OPMLFolderChoice::merge(8) } }, { 1, 3, 0, 1, 0, 1 } },
        { "skips win over every status",
            { { "tech", OPMLFolderChoice::skip() }, { "news", OPMLFolderChoice::skip() }, { "blogs", OPMLFolderChoice::skip() } },
            { 0, 0, 0, 0, 6, 0 } },
        { "blogs merged into 7", { { "blogs", OPMLFolderChoice::merge(7) } }, { 1, 1, 2, 1, 0, 1 } },
    };
    // The case name is printed on failure, because the counts alone would not tell which choices
    // were in force.
    for (const auto& c : cases)
        EXPECT_EQ(OPMLPreviewCounts::make(preview(), c.choices), c.counts) << c.name;
}
