#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Support/SearchText.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using Part = SearchText::Part;

Channel channel(qint64 id, const char* name)
{
    Channel c;
    c.id = id;
    c.name = QString::fromUtf8(name);
    return c;
}

std::vector<qint64> matchingChannelIDs(const std::vector<Channel>& channels, const char* query)
{
    std::vector<qint64> ids;
    for (const Channel& c : SearchText::matching(channels, QString::fromUtf8(query),
             [](const Channel& c) { return c.name; }, [](const Channel& c) { return c.id; }))
        ids.push_back(c.id);
    return ids;
}

class SearchTextMatching : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(SearchTextParts, SplitsMarkedRuns)
{
    struct Case {
        const char* text;
        std::vector<Part> parts;
    };
    const Case cases[] = {
        { "", {} },
        { "plain text", { { "plain text", false } } },
        { "<mark>a</mark>", { { "a", true } } },
        { "x<mark></mark>y", { { "x", false }, { "", true }, { "y", false } } },
        { "<mark>a</mark><mark>b</mark>", { { "a", true }, { "b", true } } },
        { "<mark>a<mark>b</mark>c</mark>", { { "a<mark>b", true }, { "c</mark>", false } } },
        { "a <mark>b", { { "a <mark>b", false } } },
        { "<MARK>a</MARK>", { { "<MARK>a</MARK>", false } } },
        { "<mark class=\"x\">a</mark>", { { "<mark class=\"x\">a</mark>", false } } },
        { "one <mark>two\nlines</mark> &amp; <mark>&amp;</mark>", { { "one ", false }, { "two\nlines", true }, { " &amp; ", false }, { "&amp;", true } } },
        { "\xF0\x9F\x8C\x8A <mark>\xF0\x9F\x8C\x8A</mark>!", { { "\xF0\x9F\x8C\x8A ", false }, { "\xF0\x9F\x8C\x8A", true }, { "!", false } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchText::parts(QString::fromUtf8(c.text)), c.parts) << c.text;
}

TEST_F(SearchTextMatching, EmptyOrBlankQueryMatchesNothing)
{
    const std::vector<Channel> channels { channel(1, "News"), channel(2, " ") };
    EXPECT_TRUE(matchingChannelIDs(channels, "").empty());
    EXPECT_TRUE(matchingChannelIDs(channels, " \n\t ").empty());
}

TEST_F(SearchTextMatching, IgnoresCaseAccentsAndCompatibilityForms)
{
    const std::vector<Channel> channels { channel(1, "Éclair"), channel(2, "ﬁsh"), channel(3, "abc"), channel(4, "Other") };
    EXPECT_EQ(matchingChannelIDs(channels, "eclair"), std::vector<qint64> { 1 });
    EXPECT_EQ(matchingChannelIDs(channels, "ÉCLAIR"), std::vector<qint64> { 1 });
    EXPECT_EQ(matchingChannelIDs(channels, "fi"), std::vector<qint64> { 2 });
    EXPECT_EQ(matchingChannelIDs(channels, "ＡＢＣ"), std::vector<qint64> { 3 });
}

TEST_F(SearchTextMatching, EveryWordInAnyOrder)
{
    const std::vector<Channel> channels { channel(1, "Tech News Daily"), channel(2, "Tech Daily"), channel(3, "newstech") };
    EXPECT_EQ(matchingChannelIDs(channels, "  news\ntech "), (std::vector<qint64> { 3, 1 }));
}

TEST_F(SearchTextMatching, OrdersExactThenPrefixThenTitleThenId)
{
    const std::vector<Channel> verge { channel(1, "Read The Verge"), channel(2, "The Verge Daily"), channel(3, "The Verge") };
    EXPECT_EQ(matchingChannelIDs(verge, "the verge"), (std::vector<qint64> { 3, 2, 1 }));

    const std::vector<Channel> numbered { channel(1, "Item 10"), channel(2, "Item 9"), channel(3, "item 2") };
    EXPECT_EQ(matchingChannelIDs(numbered, "tem"), (std::vector<qint64> { 3, 2, 1 }));

    const std::vector<Channel> twins { channel(5, "Tech"), channel(3, "Tech"), channel(-1, "tech") };
    EXPECT_EQ(matchingChannelIDs(twins, "tech"), (std::vector<qint64> { -1, 3, 5 }));
}

TEST_F(SearchTextMatching, UnavailableFeedsNeverMatch)
{
    Feed gone;
    gone.id = 1;
    gone.title = QStringLiteral("Ocean");
    gone.isUnavailable = true;
    Feed live = gone;
    live.id = 2;
    live.title = QStringLiteral("Ocean Weekly");
    live.isUnavailable = false;
    const auto found = SearchText::matchingFeeds({ gone, live }, QStringLiteral("ocean"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, 2);
}
