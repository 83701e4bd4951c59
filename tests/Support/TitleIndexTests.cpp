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
