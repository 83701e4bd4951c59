/*
 * Runs the reader script's "extract" mode on HTML built in the tests and checks the JSON it
 * answers with. A test passes a page and its address to extract, which packs them into the
 * argument array, calls "run" on the shared page and awaits the value; member then reads single
 * strings out of it. One script page serves the whole suite, so its empty document has to be
 * loaded before the first call.
 */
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
        // Connected before the load starts, so the signal cannot be missed; the wait below then
        // lets the event loop deliver it.
        QObject::connect(page, &ReaderScriptPage::documentLoaded, [&loaded] { loaded = true; });
        page->loadEmptyDocument();
        ASSERT_TRUE(testing_support::waitUntil([&loaded] { return loaded; }));
    }
    static void TearDownTestSuite()
    {
        // Deleting is harmless when the pointer is still null, and clearing it leaves no dangling
        // pointer behind in the static.
        delete page;
        page = nullptr;
    }

    // The script reads its arguments by position, so their order matters. After the mode, the HTML
    // and the address come an empty string, an empty object and {"blocks": []}, the same for each
    // call, so results differ only by body and address. An error in the script leaves here as an
    // exception from await.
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

    // Gives an empty string for a missing key as well as for a value that is not a string. A test
    // that needs to know a key is absent has to use find instead.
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
    // The name and the handle both stand in og:title: "Ann Example (@annex) on X" gives "Ann
    // Example" and "annex", without the brackets or the @.
    const JSONValue result = extract(socialPage, QStringLiteral("https://x.com/annex/status/12345"));
    const std::optional<JSONValue> post = result.find(QStringLiteral("xPost"));
    ASSERT_TRUE(post);
    EXPECT_EQ(member(*post, "name"), QStringLiteral("Ann Example"));
    EXPECT_EQ(member(*post, "handle"), QStringLiteral("annex"));
    EXPECT_EQ(member(*post, "avatar"), QStringLiteral("https://pbs.example.com/ann.jpg"));
    EXPECT_EQ(member(*post, "publishedAt"), QStringLiteral("2026-05-06T07:08:09Z"));
    // Parsing the attribute turns &amp; into a plain ampersand, so finding &amp; here shows that
    // the text was escaped again when it became HTML.
    EXPECT_TRUE(member(result, "html").contains(QStringLiteral("A short post &amp; a thought")));
}

TEST_F(PageExtractionTest, SamePageElsewhereIsNoSocialPost)
{
    // Only the host differs from the test above; the path and the markup are the same, so the host
    // decides.
    EXPECT_FALSE(extract(socialPage, QStringLiteral("https://example.com/annex/status/12345")).find(QStringLiteral("xPost")));
}

// A page of `paragraphs` paragraphs of text in an article element, with `head` in its head.
QString articlePage(const QString& htmlAttributes, const QString& head, const QString& paragraph)
{
    // Builds eight paragraphs, each ending in its index from 0 to 7, so no two are alike. The arg
    // calls are chained, so the paragraph text must not hold a marker such as %1, or the index
    // would land there.
    QString body;
    for (int i = 0; i < 8; ++i)
        body += QStringLiteral("<p>%1 %2</p>").arg(paragraph).arg(i);
    // Nothing separates the tag name from %1, so htmlAttributes has to begin with a space or be
    // empty. The three values go in with a single arg call, which leaves any markers inside them
    // alone.
    return QStringLiteral("<html%1><head><title>A story</title>%2</head><body><article>%3</article></body></html>")
        .arg(htmlAttributes, head, body);
}

const QString englishParagraph = QStringLiteral(
    "The harbour was quiet that morning, and the boats lay still on the water while the gulls waited on the "
    "posts for the first catch of the day to come in over the grey and patient sea.");

// A page whose metadata names no picture has no lead image, whatever the empty or blank value
// of its picture tag: the page's own address is no picture.
TEST_F(PageExtractionTest, EmptyPictureMetadataIsNoLeadImage)
{
    for (const char* content : { "", "   ", "#" }) {
        const QString head = QStringLiteral("<meta property=\"og:image\" content=\"%1\">").arg(QLatin1String(content));
        const JSONValue result = extract(articlePage(QString(), head, englishParagraph), QStringLiteral("https://example.com/story"));
        // Asks find and not member, which would also give an empty string for a lead image that is
        // present but empty.
        EXPECT_FALSE(result.find(QStringLiteral("leadImage"))) << '"' << content << '"';
        EXPECT_TRUE(member(result, "html").contains(QStringLiteral("harbour"))) << '"' << content << '"';
    }
    // A relative picture address is read against the page.
    const JSONValue pictured = extract(articlePage(QString(), QStringLiteral("<meta property=\"og:image\" content=\"/lead.jpg\">"),
                                           englishParagraph),
        QStringLiteral("https://example.com/story"));
    // The leading slash replaces the whole path, so /story does not appear in the result.
    EXPECT_EQ(member(pictured, "leadImage"), QStringLiteral("https://example.com/lead.jpg"));
}

TEST_F(PageExtractionTest, RightToLeftPageKeepsItsDirectionAndLanguage)
{
    const QString hebrew = QStringLiteral(
        "\u05d4\u05e0\u05de\u05dc \u05d4\u05d9\u05d4 \u05e9\u05e7\u05d8 \u05d1\u05d0\u05d5\u05ea\u05d5 "
        "\u05d1\u05d5\u05e7\u05e8, \u05d5\u05d4\u05e1\u05d9\u05e8\u05d5\u05ea \u05e9\u05db\u05d1\u05d5 "
        "\u05d1\u05e9\u05e7\u05d8 \u05e2\u05dc \u05d4\u05de\u05d9\u05dd.");
    QString paragraph;
    // Four copies in a paragraph and eight paragraphs make 32 copies of the sentence in the
    // article.
    for (int i = 0; i < 4; ++i)
        paragraph += hebrew + u' ';
    const JSONValue result = extract(articlePage(QStringLiteral(" dir=\"rtl\" lang=\"he\""), QString(), paragraph),
        QStringLiteral("https://example.co.il/story"));
    const QString html = member(result, "html");
    // The html element is not part of the result, so its direction and language have to move to a
    // wrapper. Testing the start of the string makes sure that the wrapper encloses the whole
    // article.
    EXPECT_TRUE(html.startsWith(QStringLiteral("<div dir=\"rtl\" lang=\"he\">"))) << html.left(200).toStdString();
}

// The page's author line leaves the article once the result names the author, whether the
// page's metadata or the line itself gave the name; a line that does not name the author stays.
TEST_F(PageExtractionTest, AuthorLineIsNotRepeatedInTheArticle)
{
    struct Case {
        const char* name;
        const char* head;
        const char* line;
        // Whether the line should still be in the article's HTML after extraction.
        bool kept;
    };
    for (const Case& c : {
             Case { "metadata names the author", "<meta name=\"author\" content=\"Ann Author\">",
                 "<p class=\"byline\">By Ann Author \u00b7 <time datetime=\"2026-01-02\">2 January 2026</time></p>", false },
             Case { "only the line names the author", "",
                 "<p class=\"byline\">By Ann Author \u00b7 <time datetime=\"2026-01-02\">2 January 2026</time></p>", false },
             Case { "the mark in the id, in capitals", "<meta name=\"author\" content=\"Ann Author\">",
                 "<p id=\"Main-BYLINE\">By Ann Author \u00b7 <time datetime=\"2026-01-02\">2 January 2026</time></p>", false },
             Case { "line of someone else", "<meta name=\"author\" content=\"Ann Author\">",
                 "<p class=\"dateline\">Reporting from Lisbon</p>", true } }) {
        // The line goes in directly after the heading, at the top of the article. This local page
        // hides the fixture's static one inside the loop; extract still uses the fixture's.
        const QString page = articlePage(QString(), QString::fromUtf8(c.head), englishParagraph)
                                 .replace(QStringLiteral("<article>"), QStringLiteral("<article><h1>A story</h1>") + QString::fromUtf8(c.line));
        const JSONValue result = extract(page, QStringLiteral("https://example.com/story"));
        const QString html = member(result, "html");
        // Chooses the words to look for: a line with "Ann" is sought as "By Ann Author", the other
        // one as "Lisbon".
        const QString line = QString::fromUtf8(c.line).contains(u"Ann") ? QStringLiteral("By Ann Author") : QStringLiteral("Lisbon");
        EXPECT_EQ(html.contains(line), c.kept) << c.name;
        EXPECT_TRUE(html.contains(QStringLiteral("harbour"))) << c.name;
        // A removed line must leave the name in the byline. In the second case the head is empty,
        // so the name can only have come from the line itself.
        if (!c.kept) {
            EXPECT_TRUE(member(result, "byline").contains(QStringLiteral("Ann Author"))) << c.name;
        }
    }
}

// An unknown mode has to surface as a C++ exception from await. The second call holds a quote and
// bracket that would close a string argument, a closing script tag and the U+2028 line separator;
// pasted in raw, its "throw 1" would run as code.
TEST_F(PageExtractionTest, ScriptErrorsComeBackAsErrors)
{
    JSONArrayWriter arguments;
    arguments.append(QStringLiteral("no-such-mode"));
    EXPECT_THROW(await(page->call(QStringLiteral("run"), arguments)), std::exception);
    // Text that would end a script literal travels as data.
    EXPECT_NO_THROW(extract(QStringLiteral("\"); throw 1; (\"</script>\u2028"), QStringLiteral("https://example.com/")));
}

} // namespace
