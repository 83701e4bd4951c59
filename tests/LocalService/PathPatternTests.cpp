/*
 * Pins down the matching rules of PathPattern with a table of patterns and paths: a single star
 * stands for exactly one segment, a double star for any number including none, and the whole path
 * has to match.
 */
#include "PathPattern.h"

#include <gtest/gtest.h>

TEST(PathPattern, MatchesSegmentBySegmentWithOneAndManySegmentWildcards)
{
    struct Case {
        const char* pattern;
        const char* path;
        bool matches;
    };
    // A trailing slash makes a different path, and an encoded slash (%2F) does not split a
    // segment. In the last row the single star still needs a segment of its own, so "/end" is too
    // short.
    const Case cases[] {
        { "/api/v1/user", "/api/v1/user", true },
        { "/api/v1/user", "/api/v1/user/", false },
        { "/api/v1/user", "/api/v1/users", false },
        { "/api/v1/feeds/*", "/api/v1/feeds/42", true },
        { "/api/v1/feeds/*", "/api/v1/feeds", false },
        { "/api/v1/feeds/*", "/api/v1/feeds/42/move", false },
        { "/api/v1/feeds/*/move", "/api/v1/feeds/a%2Fb/move", true },
        { "/api/v1/**", "/api/v1", true },
        { "/api/v1/**", "/api/v1/channels/7/subscribe", true },
        { "/api/v1/**", "/api/v2/user", false },
        { "/**/.well-known/x", "/.well-known/x", true },
        { "/**/.well-known/x", "/a/b/.well-known/x", true },
        { "/**/.well-known/x", "/a/.well-known/x/b", false },
        { "/**/*/end", "/a/b/end", true },
        { "/**/*/end", "/end", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathPattern(QString::fromLatin1(c.pattern)).matches(QString::fromLatin1(c.path)), c.matches)
            << c.pattern << " on " << c.path;
}
