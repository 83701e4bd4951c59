/*
 * Checks how a run of posts is divided into a hero, top stories, an image row and the trending
 * rest. The helpers encode "has a picture" in the sign of the id, so a table can give input and
 * expected order as bare ids. Each case passes the posts, the ids whose pictures are broken and
 * the continuation flag to FrontPageSections and compares the four parts. Further tests cover what
 * counts as a picture and a post that occurs twice.
 */
#include "UI/FrontPage/FrontPageSections.h"
#include "Support/RecordIDs.h"

#include <gtest/gtest.h>

namespace {

// Picture posts have positive ids, text posts negative ones.
FeedItem sectionPost(qint64 id)
{
    FeedItem item;
    item.id = id;
    item.url = QStringLiteral("https://news.example/%1").arg(std::abs(id));
    if (id > 0)
        item.imageURL = QStringLiteral("/images/%1.png").arg(id);
    return item;
}

std::vector<FeedItem> sectionPosts(std::initializer_list<qint64> ids)
{
    std::vector<FeedItem> items;
    for (qint64 id : ids)
        items.push_back(sectionPost(id));
    return items;
}

std::optional<qint64> heroID(const FrontPageSections& sections)
{
    return sections.hero ? std::optional<qint64>(sections.hero->id) : std::nullopt;
}

TEST(FrontPageSections, SplitsARunIntoLeadBlockAndInterleavedTrending)
{
    // The first picture post is the hero, the next three are top stories and the two after them
    // the image row. Trending then takes two picture posts and one text post in turn until one
    // kind runs out: 7, 8, -1, 9, -2, -3, -4. A broken id counts as a text post, so with { 1 } the
    // hero is 2 and 1 comes after 8.
    struct Case {
        const char* name;
        std::vector<FeedItem> items;
        QSet<qint64> broken;
        bool continuation;
        std::optional<qint64> hero;
        std::vector<qint64> topStories;
        std::vector<qint64> imageRow;
        std::vector<qint64> trending;
    };
    const std::vector<Case> cases {
        { "empty", {}, {}, false, std::nullopt, {}, {}, {} },
        { "no pictures", sectionPosts({ -1, -2, -3 }), {}, false, std::nullopt, {}, {}, { -1, -2, -3 } },
        { "one picture", sectionPosts({ -1, 1, -2 }), {}, false, 1, {}, {}, { -1, -2 } },
        { "four", sectionPosts({ 1, 2, 3, 4 }), {}, false, 1, { 2, 3, 4 }, {}, {} },
        { "five", sectionPosts({ 1, 2, 3, 4, 5 }), {}, false, 1, { 2, 3, 4 }, { 5 }, {} },
        { "six", sectionPosts({ 1, 2, 3, 4, 5, 6 }), {}, false, 1, { 2, 3, 4 }, { 5, 6 }, {} },
        { "nine pictures and four texts", sectionPosts({ 1, -1, 2, 3, -2, 4, 5, 6, 7, -3, 8, 9, -4 }), {}, false, 1,
            { 2, 3, 4 }, { 5, 6 }, { 7, 8, -1, 9, -2, -3, -4 } },
        { "continuation", sectionPosts({ 1, 2, -1, 3, -2, -3 }), {}, true, std::nullopt, {}, {}, { 1, 2, -1, 3, -2, -3 } },
        { "a broken hero moves every place up", sectionPosts({ 1, 2, 3, 4, 5, 6, 7, 8 }), { 1 }, false, 2, { 3, 4, 5 },
            { 6, 7 }, { 8, 1 } },
        { "only pictures in trending", sectionPosts({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }), {}, false, 1, { 2, 3, 4 }, { 5, 6 },
            { 7, 8, 9 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrontPageSections sections(c.items, c.broken, c.continuation);
        EXPECT_EQ(heroID(sections), c.hero);
        EXPECT_EQ(recordIDs(sections.topStories), c.topStories);
        EXPECT_EQ(recordIDs(sections.imageRow), c.imageRow);
        EXPECT_EQ(recordIDs(sections.trending), c.trending);
    }
}

TEST(FrontPageSections, APictureNeedsAnAddressThatResolves)
{
    FeedItem empty = sectionPost(1);
    // Set but null, while the text post at the end leaves the field unset; both have to count as
    // no picture.
    empty.imageURL = QString();
    FeedItem relativeWithoutBase = sectionPost(2);
    relativeWithoutBase.url = std::nullopt;
    FeedItem absolute = sectionPost(3);
    absolute.url = std::nullopt;
    absolute.imageURL = QStringLiteral("https://images.example/3.png");
    EXPECT_FALSE(FrontPageSections::hasPicture(empty));
    EXPECT_TRUE(FrontPageSections::hasPicture(relativeWithoutBase)) << "a relative address still parses alone";
    EXPECT_TRUE(FrontPageSections::hasPicture(absolute));
    EXPECT_FALSE(FrontPageSections::hasPicture(sectionPost(-1)));
}

TEST(FrontPageSections, ATwinOfALeadPostIsLeftOutOfTrending)
{
    std::vector<FeedItem> items = sectionPosts({ 1, -5 });
    FeedItem twin = sectionPost(1);
    // Without a picture the twin can't enter the lead block and would fall to trending. It is
    // recognised by its id, not its address: the table above keeps -1 in trending although it
    // shares its address with the hero 1.
    twin.imageURL = std::nullopt;
    items.push_back(twin);
    const FrontPageSections sections(items, {}, false);
    EXPECT_EQ(heroID(sections), 1);
    EXPECT_EQ(recordIDs(sections.trending), std::vector<qint64> { -5 });
}

} // namespace
