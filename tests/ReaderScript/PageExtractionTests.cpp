#include "Reader/Web/WebReaderScriptPage.h"
#include "Support/JSONValue.h"
#include "Support/JSONWriter.h"
#include "support/Await.h"

#include <QCoro/QCoroSignal>
#include <gtest/gtest.h>

using testing_support::await;

namespace {

// The script's "extract" mode on its own page, for what only the page's address decides.
class PageExtractionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        page = new WebReaderScriptPage;
        bool loaded = false;
        QObject::connect(page, &ReaderScriptPage::documentLoaded, [&loaded] { loaded = true; });
        page->loadEmptyDocument();
        ASSERT_TRUE(testing_support::waitUntil([&loaded] { return loaded; }));
    }
    static void TearDownTestSuite()
    {
        delete page;
        page = nullptr;
    }

    static JSONValue extract(const QString& body, const QString& pageURL)
    {
        JSONObjectWriter blocks;
        blocks.add(QStringLiteral("blocks"), JSONArrayWriter());
        JSONArrayWriter arguments;
        arguments.append(QStringLiteral("extract"));
        arguments.append(body);
        arguments.append(pageURL);
        arguments.append(QString());
        arguments.append(JSONObjectWriter());
        arguments.append(blocks);
        return await(page->call(QStringLiteral("run"), arguments));
    }

    static QString member(const JSONValue& object, const char* key)
    {
        const std::optional<JSONValue> value = object.find(QLatin1String(key));
        return value && value->type() == JSONValue::Type::String ? value->toString() : QString();
    }

    static inline ReaderScriptPage* page = nullptr;
};

const QString socialPage = QStringLiteral(
    "<html><head><meta property=\"og:title\" content=\"Ann Example (@annex) on X\">"
    "<meta property=\"og:description\" content=\"A short post &amp; a thought\">"
    "<meta property=\"og:image\" content=\"https://pbs.example.com/ann.jpg\"></head>"
    "<body><time datetime=\"2026-05-06T07:08:09Z\">6 May</time></body></html>");

TEST_F(PageExtractionTest, SocialPostGetsItsAuthorAndText)
{
    const JSONValue result = extract(socialPage, QStringLiteral("https://x.com/annex/status/12345"));
    const std::optional<JSONValue> post = result.find(QStringLiteral("xPost"));
    ASSERT_TRUE(post);
    EXPECT_EQ(member(*post, "name"), QStringLiteral("Ann Example"));
    EXPECT_EQ(member(*post, "handle"), QStringLiteral("annex"));
    EXPECT_EQ(member(*post, "avatar"), QStringLiteral("https://pbs.example.com/ann.jpg"));
    EXPECT_EQ(member(*post, "publishedAt"), QStringLiteral("2026-05-06T07:08:09Z"));
    EXPECT_TRUE(member(result, "html").contains(QStringLiteral("A short post &amp; a thought")));
}

TEST_F(PageExtractionTest, SamePageElsewhereIsNoSocialPost)
{
    EXPECT_FALSE(extract(socialPage, QStringLiteral("https://example.com/annex/status/12345")).find(QStringLiteral("xPost")));
}

TEST_F(PageExtractionTest, ScriptErrorsComeBackAsErrors)
{
    JSONArrayWriter arguments;
    arguments.append(QStringLiteral("no-such-mode"));
    EXPECT_THROW(await(page->call(QStringLiteral("run"), arguments)), std::exception);
    // Text that would end a script literal travels as data.
    EXPECT_NO_THROW(extract(QStringLiteral("\"); throw 1; (\"</script>\u2028"), QStringLiteral("https://example.com/")));
}

} // namespace
