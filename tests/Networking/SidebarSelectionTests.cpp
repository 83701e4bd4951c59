/*
 * Checks that two sidebar selections are equal only when both their kind and their payload match,
 * and that the payload can be read back. An absent value must stay distinct from zero or an empty
 * string.
 */
#include "Networking/SidebarSelection.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(SidebarSelection, EqualOnlyForTheSameCaseAndPayload)
{
    using S = SidebarSelection;
    // Every value differs from every other one in this list, and equals itself and a copy.
    const std::vector<S> distinct = {
        S::frontPage(),
        S::latest(),
        S::bookmarks(),
        S::bookmarkSite(QStringLiteral("a")),
        S::bookmarkSite(QStringLiteral("b")),
        S::bookmarkSite(QString()),
        S::highlights(std::nullopt),
        S::highlights(QString()),
        S::highlights(QStringLiteral("a")),
        S::channel(4),
        S::channel(0),
        S::feed(std::nullopt, 5),
        S::feed(3, 5),
        S::feed(4, 4),
        S::feed(0, 5),
        S::savedSearch(7, std::nullopt),
        S::savedSearch(7, 0),
        S::savedSearch(8, std::nullopt),
    };
    // Compares all 18 × 18 pairs in both orders, so equality must also be symmetric. Near misses
    // are in the list on purpose: a feed with no channel against one with channel 0, or highlights
    // without a value against an empty one.
    for (size_t i = 0; i < distinct.size(); ++i) {
        for (size_t j = 0; j < distinct.size(); ++j)
            EXPECT_EQ(distinct[i] == distinct[j], i == j) << i << " vs " << j;
    }
    // Built separately, so equality cannot rest on comparing an object with itself.
    EXPECT_EQ(S::feed(std::nullopt, 5), S::feed(std::nullopt, 5));
    EXPECT_EQ(S::highlights(QStringLiteral("a")), S::highlights(QStringLiteral("a")));
}

TEST(SidebarSelection, ExposesItsPayload)
{
    const auto selection = SidebarSelection::feed(3, 5);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(selection.as<SidebarSelection::Feed>(), nullptr);
    EXPECT_EQ(selection.as<SidebarSelection::Feed>()->channelID, 3);
    EXPECT_EQ(selection.as<SidebarSelection::Channel>(), nullptr);
}

} // namespace
