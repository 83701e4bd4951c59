#include "Support/TitleIndex.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

const std::vector<TitleIndex::Entry> titles {
    { QStringLiteral("Harbour tide tables"), 1 },
    { QStringLiteral("Harbour"), 2 },
    { QStringLiteral("Tidal harbour notes"), 3 },
    { QStringLiteral("Éclair weekly"), 4 },
    { QStringLiteral("ab"), 5 },
    { QStringLiteral("abc"), 6 },
    { QStringLiteral("Harbour 10"), 7 },
    { QStringLiteral("Harbour 9"), 8 },
};

class TitleIndexTyping : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};
using TitleIndexMatching = TitleIndexTyping;

TitleIndex::Entry entry(qint64 id, const char* title)
{
    return { QString::fromUtf8(title), id };
}

std::vector<qint64> matchingIDs(const std::vector<TitleIndex::Entry>& entries, const char* query)
{
    std::vector<qint64> ids;
    for (const int position : TitleIndex(entries).matching(QString::fromUtf8(query)))
        ids.push_back(entries[size_t(position)].id);
    return ids;
}

} // namespace

// One index follows the person's typing, narrowing from what the query before matched; every
// step must match what a fresh index finds for the same query.
TEST_F(TitleIndexTyping, EachQueryMatchesAsIfAlone)
{
    const std::vector<std::vector<const char*>> typings {
        { "h", "ha", "har", "harbour", "harbour ", "harbour t", "harbour ti", "harbour tid" },
        { "harbour tid", "harbour ti", "harbour", "har", "" , "har" },
        { "tid", "tidx", "tid", "ti" },
        { "ab", "abc", "ab", "b", "ab" },
        { "e", "ec", "ecl", "ÉCL", "écla" },
        { "harbour 9", "harbour 1", "harbour 10", "harbour 10 x" },
        { " ", "  h", "  ha " },
    };
    for (const auto& typing : typings) {
        TitleIndex typed(titles);
        for (const char* query : typing) {
            const QString text = QString::fromUtf8(query);
            EXPECT_EQ(typed.matching(text), TitleIndex(titles).matching(text)) << query;
            EXPECT_EQ(typed.matching(text), TitleIndex(titles).matching(text)) << query << ", asked again";
        }
    }
}

TEST_F(TitleIndexTyping, GivesPositionsInTheList)
{
    TitleIndex index(titles);
    EXPECT_EQ(index.matching(QStringLiteral("harbour")), (std::vector<int> { 1, 7, 6, 0, 2 }));
    EXPECT_EQ(index.matching(QStringLiteral("harbour 1")), (std::vector<int> { 6 }));
    EXPECT_TRUE(TitleIndex().matching(QStringLiteral("harbour")).empty());
}

TEST_F(TitleIndexMatching, EmptyOrBlankQueryMatchesNothing)
{
    const std::vector<TitleIndex::Entry> channels { entry(1, "News"), entry(2, " ") };
    EXPECT_TRUE(matchingIDs(channels, "").empty());
    EXPECT_TRUE(matchingIDs(channels, " \n\t ").empty());
}

TEST_F(TitleIndexMatching, IgnoresCaseAccentsAndCompatibilityForms)
{
    const std::vector<TitleIndex::Entry> channels { entry(1, "Éclair"), entry(2, "ﬁsh"), entry(3, "abc"), entry(4, "Other") };
    EXPECT_EQ(matchingIDs(channels, "eclair"), std::vector<qint64> { 1 });
    EXPECT_EQ(matchingIDs(channels, "ÉCLAIR"), std::vector<qint64> { 1 });
    EXPECT_EQ(matchingIDs(channels, "fi"), std::vector<qint64> { 2 });
    EXPECT_EQ(matchingIDs(channels, "ＡＢＣ"), std::vector<qint64> { 3 });
}

TEST_F(TitleIndexMatching, EveryWordInAnyOrder)
{
    const std::vector<TitleIndex::Entry> channels { entry(1, "Tech News Daily"), entry(2, "Tech Daily"), entry(3, "newstech") };
    EXPECT_EQ(matchingIDs(channels, "  news\ntech "), (std::vector<qint64> { 3, 1 }));
}

TEST_F(TitleIndexMatching, OrdersExactThenPrefixThenTitleThenId)
{
    const std::vector<TitleIndex::Entry> verge { entry(1, "Read The Verge"), entry(2, "The Verge Daily"), entry(3, "The Verge") };
    EXPECT_EQ(matchingIDs(verge, "the verge"), (std::vector<qint64> { 3, 2, 1 }));

    const std::vector<TitleIndex::Entry> numbered { entry(1, "Item 10"), entry(2, "Item 9"), entry(3, "item 2") };
    EXPECT_EQ(matchingIDs(numbered, "tem"), (std::vector<qint64> { 3, 2, 1 }));

    const std::vector<TitleIndex::Entry> twins { entry(5, "Tech"), entry(3, "Tech"), entry(-1, "tech") };
    EXPECT_EQ(matchingIDs(twins, "tech"), (std::vector<qint64> { -1, 3, 5 }));
}
