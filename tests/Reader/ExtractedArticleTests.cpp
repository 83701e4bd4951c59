/*
 * Checks how the reader script's JSON result becomes an ExtractedArticle, and which of two errors
 * it raises when it cannot. The parameterised test sorts results into an article, "no content" or
 * a decoding error; the plain tests then look at the values read. Loose members such as the title
 * are dropped when their type is wrong, whereas a malformed document, caption or social post fails
 * the whole result.
 */
#include "Reader/ExtractedArticle.h"
#include "Reader/ExtractionError.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONValue.h"

#include <gtest/gtest.h>

namespace {

ExtractedArticle read(const char* json, bool hasMedia = false)
{
    return ExtractedArticle::fromScriptResult(JSONValue::parse(QByteArray(json)), hasMedia);
}

// The two failures must stay apart: noContent means that there is no usable html, and
// decodingError that a structured member is present but malformed.
enum class Outcome { article, noContent, decodingError };

struct ResultCase {
    const char* name;
    const char* json;
    bool hasMedia;
    Outcome outcome;
};

class ScriptResult : public ::testing::TestWithParam<ResultCase> { };

TEST_P(ScriptResult, IsReadAsTheReaderRelies)
{
    const ResultCase& c = GetParam();
    switch (c.outcome) {
    case Outcome::article:
        EXPECT_NO_THROW(read(c.json, c.hasMedia));
        break;
    case Outcome::noContent:
        try {
            read(c.json, c.hasMedia);
            // Reached when nothing was thrown. An exception of another type is not caught here and
            // fails the test through the framework.
            ADD_FAILURE() << "the result was read as an article";
        } catch (const ExtractionError& error) {
            EXPECT_EQ(error.kind(), ExtractionError::Kind::noContent);
        }
        break;
    case Outcome::decodingError:
        EXPECT_THROW(read(c.json, c.hasMedia), JSONDecodeError);
        break;
    }
}

// Empty html is accepted when media accompanies it or when leadImage is present, even as an empty
// string. A null nativeDocument is not the same as an absent one: it is an error. The case names
// become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ExtractedArticle, ScriptResult,
    ::testing::Values(
        ResultCase { "NotAnObject", "[]", false, Outcome::noContent },
        ResultCase { "HTMLNotText", "{\"html\":5}", false, Outcome::noContent },
        ResultCase { "EmptyHTML", "{\"html\":\"\"}", false, Outcome::noContent },
        ResultCase { "EmptyHTMLWithEmptyLeadImage", "{\"html\":\"\",\"leadImage\":\"\"}", false, Outcome::article },
        ResultCase { "EmptyHTMLWithMedia", "{\"html\":\"\"}", true, Outcome::article },
        ResultCase { "NullDocument", "{\"html\":\"<p>x</p>\",\"nativeDocument\":null}", false, Outcome::decodingError },
        ResultCase { "CaptionWithoutChildren", "{\"html\":\"<p>x</p>\",\"nativeCaption\":{\"text\":\"\"}}", false, Outcome::decodingError },
        ResultCase { "SocialPostWithoutViews",
            "{\"html\":\"<p>x</p>\",\"xPost\":{\"name\":\"N\",\"handle\":\"h\",\"avatar\":\"\",\"verified\":false,"
            "\"publishedAt\":\"\",\"publishedLabel\":\"\"}}",
            false, Outcome::decodingError }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtractedArticle, LooseMembersAreTakenOnlyInTheirOwnType)
{
    // Wrong types count as absent, without an error: the number 7 is no title, and 12.5 is no
    // whole length, which leaves 0. A date without a time is not taken either, nor is "local" as a
    // source.
    const ExtractedArticle article = read("{\"html\":\"<p>x</p>\",\"title\":7,\"byline\":\"By A\",\"leadImageAlt\":null,"
                                          "\"textLength\":12.5,\"publishedAt\":\"2026-01-02\",\"source\":\"local\"}");
    EXPECT_FALSE(article.title);
    EXPECT_EQ(article.byline, QStringLiteral("By A"));
    EXPECT_FALSE(article.leadImageAlt);
    EXPECT_EQ(article.textLength, 0);
    EXPECT_FALSE(article.publishedAt);
    EXPECT_FALSE(article.source);
    EXPECT_FALSE(article.nativeDocument);
}

TEST(ExtractedArticle, PublicationDateWithOrWithoutFraction)
{
    EXPECT_EQ(read("{\"html\":\"x\",\"publishedAt\":\"2026-01-02T03:04:05Z\"}").publishedAt,
        QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    // The offset is applied and the fraction kept: 03:04:05.250 at +01:00 is 02:04:05.250 in UTC.
    EXPECT_EQ(read("{\"html\":\"x\",\"publishedAt\":\"2026-01-02T03:04:05.250+01:00\"}").publishedAt,
        QDateTime(QDate(2026, 1, 2), QTime(2, 4, 5, 250), Qt::UTC));
}

TEST(ExtractedArticle, DocumentCaptionAndSocialPostDecode)
{
    const ExtractedArticle article = read(
        "{\"html\":\"<p>x</p>\",\"textLength\":1,\"nativeDocument\":{\"text\":\"x\",\"children\":"
        "[{\"tag\":\"p\",\"children\":[{\"tag\":\"text\",\"text\":\"x\",\"start\":0}]}]},"
        "\"nativeCaption\":{\"text\":\"\",\"children\":[]},\"xPost\":{\"name\":\"N\",\"handle\":\"h\",\"avatar\":\"a\","
        "\"verified\":true,\"publishedAt\":\"p\",\"publishedLabel\":\"l\",\"views\":\"9\"}}");
    ASSERT_TRUE(article.nativeDocument);
    EXPECT_EQ(article.nativeDocument->text, QStringLiteral("x"));
    EXPECT_EQ(article.nativeDocument->children.size(), 1u);
    // A caption with empty text and an empty list of children is still a caption; leaving the list
    // out is what fails.
    EXPECT_TRUE(article.nativeCaption);
    ASSERT_TRUE(article.xPost);
    EXPECT_EQ(article.xPost->views, QStringLiteral("9"));
    EXPECT_TRUE(article.xPost->verified);
    EXPECT_EQ(article.textLength, 1);
}

} // namespace
