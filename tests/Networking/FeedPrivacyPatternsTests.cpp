#include "Networking/ChannelSearchResult.h"
#include "Networking/FeedPrivacyPatterns.h"
#include "Networking/FeedSubscriptionInput.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"

#include <gtest/gtest.h>

using testing_support::decodeService;

namespace {
FeedPrivacyPatterns patterns()
{
    return decodeService<FeedPrivacyPatterns>(R"({
      "credential_parameters": ["token", "api_key*", "sig?", "Secret"],
      "url_patterns": [
        {"name": "Private feed at Example", "domain_pattern": "example.com", "path_pattern": "/private/*"},
        {"name": "Subdomain rule", "domain_pattern": "*.corp.test", "path_pattern": "*"},
        {"name": "Any host", "domain_pattern": "", "path_pattern": "/members/*/feed"},
        {"name": "Shadowed", "domain_pattern": "example.com", "path_pattern": "/private/x"},
        {"name": "Never", "domain_pattern": "", "path_pattern": ""}
      ]})");
}
} // namespace

TEST(FeedSubscriptionInput, NormalizedURL)
{
    const std::pair<const char*, const char*> cases[] = {
        { "  example.com/feed \n", "https://example.com/feed" },
        { "http://example.com/feed ", "http://example.com/feed" },
        { "https://example.com", "https://example.com" },
        { "HTTPS://example.com", "HTTPS://example.com" },
        { " Http://example.com/feed", "Http://example.com/feed" },
        { "", "https://" },
        { " \t\n", "https://" },
    };
    for (const auto& [input, output] : cases)
        EXPECT_EQ(FeedSubscriptionInput::normalizedURL(QString::fromUtf8(input)), output) << input;
}

TEST(FeedSubscriptionInput, LooksLikeURL)
{
    const std::pair<const char*, bool> cases[] = {
        { "example.com", true },
        { "news.example.co.uk/feed?x=1", true },
        { " example.org ", true },
        { "https://localhost", true },
        { "http://x", true },
        { "example", false },
        { "example .com", false },
        { "hello world.com", false },
        { "example.c", false },
        { "example.c0m", false },
        { "Https://localhost", true },
        { "HTTP://x", true },
        { "", false },
    };
    for (const auto& [input, looks] : cases)
        EXPECT_EQ(FeedSubscriptionInput::looksLikeURL(QString::fromUtf8(input)), looks) << input;
}

TEST(FeedPrivacyPatterns, Glob)
{
    struct Case {
        const char* pattern;
        const char* candidate;
        bool matches;
    };
    const Case cases[] = {
        { "", "", true },
        { "", "a", false },
        { "*", "", true },
        { "*", "any/thing", true },
        { "**", "abc", true },
        { "a*", "abc", true },
        { "a*", "ba", false },
        { "?", "a", true },
        { "?", "", false },
        { "?", "ab", false },
        { "a*b*c", "axxbyyc", true },
        { "a*b*c", "axxbyycd", false },
        { "a*b*c", "acb", false },
        { "*.example.com", "www.example.com", true },
        { "*.example.com", "example.com", false },
        { "/private/*", "/private/", true },
        { "/private/*", "/private", false },
        { "a?c", "a\u00e9c", true },
        { "a?c", "ae\u0301c", true },
        { "\u00e9", "e\u0301", true },
        { "A", "a", false },
        { "*ab", "aab", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FeedPrivacyPatterns::glob(QString::fromUtf8(c.pattern), QString::fromUtf8(c.candidate)), c.matches)
            << c.pattern << " vs " << c.candidate;
}

TEST(FeedPrivacyPatterns, PrivateReason)
{
    struct Case {
        const char* input;
        std::optional<QString> reason;
    };
    const QString login = QStringLiteral("URL contains login credentials");
    const QString parameter = QStringLiteral("URL contains a credential parameter");
    const Case cases[] = {
        // Credentials in the address win over everything else.
        { "https://user:pw@example.com/private/feed?token=1", login },
        { "https://user@other.test/feed", login },
        { "https://:pw@other.test/feed", login },
        { "https://@other.test/feed", std::nullopt },
        { "HTTPS://user:pass@other.test/feed", login },
        // Parameter names are lower-cased; patterns are used as they are.
        { "other.test/feed?TOKEN=abc", parameter },
        { "other.test/feed?api_key_v2", parameter },
        { "other.test/feed?sig1=x", parameter },
        { "other.test/feed?sig12=x", std::nullopt },
        { "other.test/feed?secret=x", std::nullopt },
        { "other.test/feed?x=token", std::nullopt },
        // Host rules: the domain and its subdomains, lower-cased and without outer dots.
        { "example.com/private/feed", QStringLiteral("Private feed at Example") },
        { "https://WWW.Example.COM./private/x", QStringLiteral("Private feed at Example") },
        { "notexample.com/private/feed", std::nullopt },
        { "example.com/private", std::nullopt },
        { "a.corp.test/", QStringLiteral("Subdomain rule") },
        { "corp.test/", std::nullopt },
        // Paths are normalized before matching, decoded first.
        { "example.com/public/../private/feed", QStringLiteral("Private feed at Example") },
        { "example.com/%2E%2E/private/./feed", QStringLiteral("Private feed at Example") },
        { "example.com//private//feed", QStringLiteral("Private feed at Example") },
        { "other.test/members/ann/feed", QStringLiteral("Any host") },
        { "other.test/members/ann/feed/", std::nullopt },
        // The scheme is recognised whatever its case, so the path is the address's own.
        { "Https://example.com/private/feed", QStringLiteral("Private feed at Example") },
        // Not an address with a host.
        { "https://", std::nullopt },
        { "exa mple.com/private/feed", std::nullopt },
    };
    const auto rules = patterns();
    for (const auto& c : cases)
        EXPECT_EQ(rules.privateReason(QString::fromUtf8(c.input)), c.reason) << c.input;
}

TEST(FeedPrivacyPatterns, BothListsAreRequired)
{
    const char* const broken[] = {
        R"({"url_patterns": []})",
        R"({"credential_parameters": [], "url_patterns": null})",
        R"({"credential_parameters": [1], "url_patterns": []})",
        R"({"credential_parameters": [], "url_patterns": [{"name": "n", "domain_pattern": ""}]})",
    };
    for (const char* json : broken)
        EXPECT_THROW(decodeService<FeedPrivacyPatterns>(json), JSONDecodeError) << json;
}

TEST(ChannelSearchResult, DecodesTheChannelBesideItsCounts)
{
    const auto result = decodeService<ChannelSearchResult>(R"({"id": 3, "name": "News", "feed_count": 2,
        "feed_favicons": ["a.png", "b.png"]})");
    EXPECT_EQ(result.channel.id, 3);
    EXPECT_EQ(result.channel.name, "News");
    EXPECT_EQ(result.feedCount, 2);
    EXPECT_EQ(result.feedFavicons, (std::vector<QString> { "a.png", "b.png" }));

    const auto bare = decodeService<ChannelSearchResult>(R"({"id": 3, "name": "News"})");
    EXPECT_EQ(bare.feedCount, 0);
    EXPECT_TRUE(bare.feedFavicons.empty());
    EXPECT_THROW(decodeService<ChannelSearchResult>(R"({"id": 3, "name": "News", "feed_count": "2"})"), JSONDecodeError);
    EXPECT_THROW(decodeService<ChannelSearchResult>(R"({"id": 3, "feed_count": 2})"), JSONDecodeError);
}
