/*
 * Feeds short pieces of markup to the reader's extractor and checks the articles that come back:
 * cleaned markup, node tree, plain text, lead picture and metadata. Most tests go through one
 * path, where a post is built, prepared and compared with expected values. The highlight tests
 * carry on from there: a range in the document's text is captured from the prepared markup as a
 * quote with its surroundings, and that quote is then located in the same text. Offsets in these
 * steps count UTF-16 units of the document's text, so the markup and the text handed on must come
 * from the same prepared article.
 */
#include "ReaderTestExtractor.h"
#include "Reader/ExtractionError.h"
#include "Reader/ReaderSelectionError.h"
#include "support/Await.h"
#include "Support/JSONValue.h"

#include <gtest/gtest.h>
#include <algorithm>

using testing_support::await;
using testing_support::readerTestExtractor;

namespace {

FeedItem post(std::optional<QString> url = QStringLiteral("https://example.com/posts/1"))
{
    FeedItem item;
    item.id = 1;
    item.slug = QStringLiteral("a-post");
    item.title = QStringLiteral("A post");
    item.url = std::move(url);
    return item;
}

// Waits for the extractor and passes no author name. A failed extraction comes out of this call as
// an exception, which the test for empty bodies relies on.
ExtractedArticle prepared(const QString& html, FeedItem item = post())
{
    return await(readerTestExtractor().prepare(html, std::move(item), std::nullopt));
}

// Copies the quote and its surroundings but no offset, so a later locate has nothing except the
// words to find the place by.
Highlight highlightOf(qint64 id, const HighlightSelection& selection)
{
    Highlight highlight;
    highlight.id = id;
    highlight.quote = selection.quote;
    highlight.prefix = selection.prefix;
    highlight.suffix = selection.suffix;
    return highlight;
}

// Every text node's characters are where its start says they are in the document's text.
void expectTextNodesInPlace(const std::vector<ReaderNode>& nodes, const QString& text, int& textNodes)
{
    for (const ReaderNode& node : nodes) {
        if (node.tag == QLatin1String("text")) {
            // A failed ASSERT returns from this call alone; the callers further up go on with
            // their remaining nodes. Without this check the next line would read an empty
            // optional.
            ASSERT_TRUE(node.text && node.start);
            EXPECT_EQ(text.mid(*node.start, node.text->size()), *node.text) << "at " << *node.start;
            ++textNodes;
        }
        // The counter is passed on by reference, so one total covers the whole tree.
        expectTextNodesInPlace(node.children, text, textNodes);
    }
}

// Collects the matches in document order, a parent before what it holds. The pointers lead into
// the tree passed in, so the article that owns it must outlive the result; callers keep it in a
// local variable for this.
std::vector<const ReaderNode*> nodesTagged(const std::vector<ReaderNode>& nodes, const QString& tag)
{
    std::vector<const ReaderNode*> found;
    for (const ReaderNode& node : nodes) {
        if (node.tag == tag)
            found.push_back(&node);
        // The children of a match are searched too, so an element inside another of the same tag
        // is found as well.
        for (const ReaderNode* inner : nodesTagged(node.children, tag))
            found.push_back(inner);
    }
    return found;
}

TEST(ReaderScript, PreparedTextNodesLieAtTheirOffsetsInUTF16)
{
    // Offsets count UTF-16 units, in which the emoji takes two: "bold" starts 14 units after the
    // "E" of "Emoji", where counting characters would give 13. Text after the emoji therefore
    // shows up a wrong count.
    const ExtractedArticle article = prepared(QStringLiteral(
        "<h2>Caf\u00e9   rules</h2><p>Emoji \U0001F600 then <b>bold</b> and\n  <i>italic</i> text.</p>"
        "<ul><li>one</li><li>two <a href=\"/x\">link</a></li></ul><pre>  kept\n  spacing</pre><p>line<br>break</p>"));
    ASSERT_TRUE(article.nativeDocument);
    const NativeReaderDocument& document = *article.nativeDocument;
    int textNodes = 0;
    expectTextNodesInPlace(document.children, document.text, textNodes);
    // The walk above would pass on a tree without text, so the count proves that nodes were really
    // compared. The markup holds twelve runs of text, from the heading to "break".
    EXPECT_GE(textNodes, 10);
    // Three spaces in the heading, and the line break with its indent before "italic", each shrink
    // to one space, while the end of the heading becomes a line break. Inside pre the spacing
    // stays as written.
    EXPECT_TRUE(document.text.contains(QStringLiteral("Caf\u00e9 rules\nEmoji \U0001F600 then bold and italic text.")));
    EXPECT_TRUE(document.text.contains(QStringLiteral("  kept\n  spacing")));
    EXPECT_TRUE(document.text.contains(QStringLiteral("line\nbreak")));
    // The relative link is read against the post's address.
    const auto links = nodesTagged(document.children, QStringLiteral("a"));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links.front()->attribute(QStringLiteral("href")), QStringLiteral("https://example.com/x"));
    // The length is taken after runs of white space are collapsed and the ends trimmed, so it can
    // be smaller than the size of the text: "kept\n  spacing" has 14 units there but counts as 12.
    EXPECT_EQ(article.textLength, document.text.simplified().size());
}

TEST(ReaderScript, PreparedMarkupKeepsOnlyWebAddressesAndNoActiveContent)
{
    // The word "Text" stands before the pictures, so the one that survives stays in the body
    // instead of being taken out as the lead picture.
    const ExtractedArticle article = prepared(QStringLiteral(
        "<p onclick=\"steal()\" style=\"color:red\">Text<script>alert(1)</script></p>"
        "<p><img src=\"javascript:alert(1)\"><img src=\"data:image/png;base64,AAAA\"><img src=\"file:///etc/passwd\">"
        "<img src=\"https://images.example.com/ok.png\" alt=\"fine\"></p>"
        "<p><a href=\"javascript:alert(1)\">bad link</a> <a href=\"mailto:a@b.c\">mail</a></p>"
        "<iframe src=\"https://ads.example.com/frame\"></iframe>"
        "<iframe src=\"https://www.youtube-nocookie.com/embed/abc\"></iframe>"
        "<video src=\"file:///tmp/v.mp4\"></video><form><input value=\"x\"></form><style>p{}</style>"),
        post());
    // These are plain substring searches over the whole markup, so the visible words of the sample
    // must not contain any of the terms. "style" covers the attribute and the element at once.
    EXPECT_FALSE(article.html.contains(QStringLiteral("script")));
    EXPECT_FALSE(article.html.contains(QStringLiteral("onclick")));
    EXPECT_FALSE(article.html.contains(QStringLiteral("style")));
    EXPECT_FALSE(article.html.contains(QStringLiteral("javascript:")));
    EXPECT_FALSE(article.html.contains(QStringLiteral("data:")));
    EXPECT_FALSE(article.html.contains(QStringLiteral("file:")));
    EXPECT_FALSE(article.html.contains(QStringLiteral("ads.example.com")));
    EXPECT_FALSE(article.html.contains(QStringLiteral("<input")));
    ASSERT_TRUE(article.nativeDocument);
    const auto images = nodesTagged(article.nativeDocument->children, QStringLiteral("img"));
    // Four pictures went in; those with javascript, data and file addresses lose their whole node,
    // not just the address.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images.front()->attribute(QStringLiteral("src")), QStringLiteral("https://images.example.com/ok.png"));
    const auto frames = nodesTagged(article.nativeDocument->children, QStringLiteral("iframe"));
    // Of the two frames only the video player is kept. Its node also carries markup of its own,
    // which the other checks on frames would not notice missing.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames.front()->isVideo());
    EXPECT_TRUE(frames.front()->html.has_value());
}

// What an address in the article's markup becomes, for a picture and for a link, read against
// the post's address. A mail address is a link and never a picture.
TEST(ReaderScript, AddressesInTheMarkup)
{
    struct Case {
        const char* written;
        const char* picture; // "" for none
        const char* link;    // "" for none
    };
    // White space around an address is dropped before it is read. A bare fragment counts as no
    // address here, even though it could be resolved against the post, and so does "mailto:" with
    // nobody after it.
    for (const Case& c : {
             Case { "", "", "" },
             Case { "   ", "", "" },
             Case { "#", "", "" },
             Case { "#part-2", "", "" },
             Case { "pics/a.png", "https://example.com/posts/pics/a.png", "https://example.com/posts/pics/a.png" },
             Case { " https://cdn.example.org/a.png ", "https://cdn.example.org/a.png", "https://cdn.example.org/a.png" },
             Case { "javascript:alert(1)", "", "" },
             Case { "mailto:ann@example.com", "", "mailto:ann@example.com" },
             Case { "mailto:", "", "" } }) {
        const QString written = QString::fromUtf8(c.written);
        // One arg() call fills both places marked %1, so the picture and the link get the same
        // address. The opening paragraph keeps the picture from becoming the lead, which would
        // take it out of the nodes counted below.
        const ExtractedArticle article = prepared(QStringLiteral("<p>Text first.</p><p><img src=\"%1\" alt=\"pic\"> and "
                                                                 "<a href=\"%1\">a link</a></p>").arg(written));
        ASSERT_TRUE(article.nativeDocument) << c.written;
        EXPECT_FALSE(article.leadImage) << c.written;
        const auto images = nodesTagged(article.nativeDocument->children, QStringLiteral("img"));
        const auto links = nodesTagged(article.nativeDocument->children, QStringLiteral("a"));
        // The link node is expected in each case: an unusable address costs a link its href but
        // not its words, whereas a picture disappears altogether.
        ASSERT_EQ(links.size(), 1u) << c.written;
        if (*c.picture) {
            ASSERT_EQ(images.size(), 1u) << c.written;
            EXPECT_EQ(images.front()->attribute(QStringLiteral("src")), QString::fromUtf8(c.picture)) << c.written;
        } else {
            EXPECT_TRUE(images.empty()) << c.written;
        }
        // Compared as optionals, so a refused address must leave the attribute absent; an empty
        // href would fail.
        EXPECT_EQ(links.front()->attribute(QStringLiteral("href")),
            *c.link ? std::optional(QString::fromUtf8(c.link)) : std::nullopt) << c.written;
    }
}

TEST(ReaderScript, WritingDirectionAndLanguageReachTheNodes)
{
    // The list repeats the direction of the block around it, and each of the two nodes must carry
    // the attribute itself.
    const ExtractedArticle article = prepared(QStringLiteral(
        "<div dir=\"rtl\" lang=\"he\"><p>\u05e9\u05dc\u05d5\u05dd</p><ul dir=\"rtl\"><li>\u05d0</li></ul></div>"));
    ASSERT_TRUE(article.nativeDocument);
    const auto blocks = nodesTagged(article.nativeDocument->children, QStringLiteral("div"));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks.front()->attribute(QStringLiteral("dir")), QStringLiteral("rtl"));
    EXPECT_EQ(blocks.front()->attribute(QStringLiteral("lang")), QStringLiteral("he"));
    const auto lists = nodesTagged(article.nativeDocument->children, QStringLiteral("ul"));
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists.front()->attribute(QStringLiteral("dir")), QStringLiteral("rtl"));
}

// The deepest level of `nodes`, counting their own as one.
int depthOf(const std::vector<ReaderNode>& nodes)
{
    // An empty list has depth 0, so a node without children counts 1 and a paragraph holding one
    // text counts 2.
    int deepest = 0;
    for (const ReaderNode& node : nodes)
        deepest = std::max(deepest, 1 + depthOf(node.children));
    return deepest;
}

// Ten thousand wrappers inside one another are read like any article: their text keeps its
// place, and the tree stays shallow enough for the host's JSON reader, which refuses deep
// nesting rather than recurse without end.
TEST(ReaderScript, DeeplyNestedWrappersKeepTheirText)
{
    const int depth = 10000;
    const QString html = QStringLiteral("<p>Before the wrappers.</p>") + QStringLiteral("<div>").repeated(depth)
        + QStringLiteral("<p>Deep inside them.</p><p>Still deep.</p>") + QStringLiteral("</div>").repeated(depth)
        + QStringLiteral("<p>After them.</p>");
    const ExtractedArticle article = prepared(html);
    ASSERT_TRUE(article.nativeDocument);
    const NativeReaderDocument& document = *article.nativeDocument;
    // The wrappers add no line breaks of their own: there is one after each paragraph, however
    // many blocks open or close between them.
    EXPECT_EQ(document.text, QStringLiteral("Before the wrappers.\nDeep inside them.\nStill deep.\nAfter them.\n"));
    int textNodes = 0;
    expectTextNodesInPlace(document.children, document.text, textNodes);
    EXPECT_EQ(textNodes, 4);
    // Half the limit leaves room for a node to take two levels of nesting, one for its object and
    // one for the array of its children.
    EXPECT_LT(depthOf(document.children), JSONValue::maxDepth / 2);
}

// The markup of a prepared article reads back as the same document: the host hands it to
// capture, which rebuilds the text from it alone.
TEST(ReaderScript, PreparedMarkupReadsBackAsTheSameDocument)
{
    // A parser drops one line break right after the opening tag of pre or listing. The first
    // sample starts with two, so one belongs to the content; markup written back with a single
    // break would lose that line on the second reading. The other samples try the same with
    // entities, quotes in attributes, raw text, embedded media and deep nesting.
    for (const QString& html : {
             QStringLiteral("<pre>\n\n  indented\n  twice</pre><listing>\nlisted</listing>"),
             QStringLiteral("<p>a&nbsp;b &amp; c &lt;d&gt; \"quoted\"</p>"),
             QStringLiteral("<p><a href=\"/q?a=1&amp;b=2\" title='say \"hi\" &amp; go&nbsp;now'>link</a></p>"),
             QStringLiteral("<xmp><b>not bold</b> & more</xmp><p>after</p>"),
             QStringLiteral("<p>Text.</p><iframe src=\"https://www.youtube.com/embed/abc\">fallback &amp; more</iframe>"),
             QStringLiteral("<p>Text.</p><video controls><source src=\"/v.mp4\" type=\"video/mp4\">Words</video>"),
             QStringLiteral("<p>x<img src=\"/a.png\" alt=\"<&>\">y<br>z</p><table><tr><td>1</td></tr></table>"),
             QStringLiteral("<p>One</p><!-- a comment --><p>Two <span>\U0001F600</span></p>"),
             QStringLiteral("<div>").repeated(150) + QStringLiteral("<p>deep</p><p>deeper</p>")
                 + QStringLiteral("</div>").repeated(150) + QStringLiteral("<p>out</p>"),
             // Deep elements whose content all goes with the cleaning.
             QStringLiteral("<div>").repeated(150) + QStringLiteral("<p><!-- gone --></p><p>x<script>gone()</script></p>"
                 "<span><style>p{}</style></span>") + QStringLiteral("</div>").repeated(150) }) {
        const ExtractedArticle article = prepared(html);
        // The second pass starts from the cleaned markup, whose addresses are already absolute, so
        // reading them against the post again must change nothing.
        const ExtractedArticle again = prepared(article.html);
        // Two missing documents would compare equal further down, so the first has to exist for
        // that comparison to mean anything.
        ASSERT_TRUE(article.nativeDocument) << html.toStdString();
        EXPECT_EQ(again.html, article.html) << html.toStdString();
        EXPECT_EQ(again.nativeDocument, article.nativeDocument) << html.toStdString();
        EXPECT_EQ(again.textLength, article.textLength) << html.toStdString();
    }
}

TEST(ReaderScript, LeadImageComesOutOfTheBodyWithItsAltTextAndCaption)
{
    const ExtractedArticle article = prepared(QStringLiteral(
        "<figure><img src=\"/lead.jpg\" alt=\" A harbour \"><figcaption>Boats at <b>dawn</b></figcaption></figure>"
        "<p>The body.</p>"));
    EXPECT_EQ(article.leadImage, QStringLiteral("https://example.com/lead.jpg"));
    // The spaces around the alternative text are trimmed, and the caption beside it is plain text
    // without the bold markup.
    EXPECT_EQ(article.leadImageAlt, QStringLiteral("A harbour"));
    EXPECT_EQ(article.leadImageCaption, QStringLiteral("Boats at dawn"));
    ASSERT_TRUE(article.nativeCaption);
    // The caption is a document of its own, with its own text and offsets, and unlike the body's
    // text it has no line break at its end.
    EXPECT_EQ(article.nativeCaption->text, QStringLiteral("Boats at dawn"));
    ASSERT_TRUE(article.nativeDocument);
    // Neither picture nor caption leaves anything behind, so the body's text starts at offset 0
    // with its first paragraph.
    EXPECT_EQ(article.nativeDocument->text, QStringLiteral("The body.\n"));
    EXPECT_FALSE(article.html.contains(QStringLiteral("lead.jpg")));
}

// Which picture an article opens with, if any, and what stays of the article without it.
TEST(ReaderScript, LeadImageIsThePictureBeforeAnyText)
{
    struct Case {
        const char* html;
        const char* lead;    // "" for none
        const char* caption; // "" for none
        const char* text;    // the document's text
    };
    // A lead picture may sit inside wrappers, links or tables, and blank paragraphs before it do
    // not count as text. Two pictures in one paragraph give no lead, but one removed for its
    // address is not counted, so "/b.jpg" leads after a javascript picture. A caption is taken
    // even when it stands before its picture.
    for (const Case& c : {
             Case { "<figure><img src=\"/a.jpg\"><figcaption>Cap</figcaption></figure><p>Body.</p>", "a.jpg", "Cap",
                 "Body.\n" },
             Case { "<p>Text first.</p><img src=\"/a.jpg\">", "", "", "Text first.\n" },
             Case { "<div><section><p><a href=\"/x\"><img src=\"/a.jpg\"></a></p></section><p>Body.</p></div>", "a.jpg",
                 "", "Body.\n" },
             Case { "<p><img src=\"/a.jpg\"><img src=\"/b.jpg\"></p><p>Body.</p>", "", "", "Body.\n" },
             Case { "<p> </p><span></span><img src=\"/a.jpg\"> <p>Body.</p>", "a.jpg", "", "Body.\n" },
             Case { "<div><figcaption>Cap</figcaption><img src=\"/a.jpg\"></div><p>Body.</p>", "a.jpg", "Cap", "Body.\n" },
             Case { "<img src=\"javascript:x()\"><img src=\"/b.jpg\"><p>Body.</p>", "b.jpg", "", "Body.\n" },
             Case { "<div><p>Intro.</p><img src=\"/a.jpg\"></div>", "", "", "Intro.\n" },
             Case { "<table><tr><td><img src=\"/a.jpg\"></td></tr></table><p>Body.</p>", "a.jpg", "", "Body.\n" },
             Case { "<figure><img src=\"/a.jpg\"><figcaption>Only the picture</figcaption></figure>", "a.jpg",
                 "Only the picture", "" },
             // A picture that declares a size under a lead picture's is none, but stays in the body.
             Case { "<p><img src=\"/avatar.jpg\" width=\"48\" height=\"48\"></p><p>Body.</p>", "", "", "Body.\n" },
             Case { "<div><img src=\"/avatar.jpg\" width=\"60px\" height=\"60px\"></div><p>Body.</p>", "", "", "Body.\n" },
             Case { "<img src=\"/banner.jpg\" width=\"1200\" height=\"150\"><p>Body.</p>", "", "", "Body.\n" },
             Case { "<figure><img src=\"/a.jpg\" width=\"800\" height=\"450\"></figure><p>Body.</p>", "a.jpg", "", "Body.\n" },
             Case { "<img src=\"/a.jpg\" width=\"100%\"><p>Body.</p>", "a.jpg", "", "Body.\n" } }) {
        const ExtractedArticle article = prepared(QString::fromUtf8(c.html));
        // For declared sizes, "60px" is read like 60, and 1200 by 150 fails on its height alone. A
        // width of "100%" says nothing about pixels and does not rule the picture out.
        const QString lead = QString::fromUtf8(c.lead);
        EXPECT_EQ(article.leadImage.value_or(QString()),
            lead.isEmpty() ? QString() : QStringLiteral("https://example.com/") + lead) << c.html;
        EXPECT_EQ(article.leadImageCaption.value_or(QString()), QString::fromUtf8(c.caption)) << c.html;
        // The row with nothing but a figure must also yield a document, with empty text: a lead
        // picture is enough to count as content.
        ASSERT_TRUE(article.nativeDocument) << c.html;
        EXPECT_EQ(article.nativeDocument->text, QString::fromUtf8(c.text)) << c.html;
        if (!lead.isEmpty()) {
            EXPECT_FALSE(article.html.contains(lead)) << c.html;
        } else {
            // A picture that does not lead stays where it stands.
            EXPECT_TRUE(article.html.contains(QStringLiteral("<img"))) << c.html;
        }
    }
}

TEST(ReaderScript, PreparedPostCarriesItsMetadataAndAPostWithoutAddressHasNoRelativeLinks)
{
    // With no address to read it against, "/relative" cannot be resolved, so the link loses its
    // href rather than keep one that leads nowhere.
    FeedItem item = post(std::nullopt);
    item.publishedAt = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
    const ExtractedArticle article = await(readerTestExtractor().prepare(
        QStringLiteral("<p><a href=\"/relative\">here</a></p>"), item, QStringLiteral("Ann Author")));
    EXPECT_EQ(article.title, QStringLiteral("A post"));
    EXPECT_EQ(article.byline, QStringLiteral("Ann Author"));
    EXPECT_EQ(article.publishedAt, item.publishedAt);
    EXPECT_FALSE(article.html.contains(QStringLiteral("href")));
    EXPECT_FALSE(article.source);
}

TEST(ReaderScript, EmptyBodyIsNoContentUnlessThePostHasMedia)
{
    // White space inside an element is no content, and the extraction ends in an exception instead
    // of an empty article.
    EXPECT_THROW(prepared(QStringLiteral("<p>  </p>")), ExtractionError);
    FeedItem withMedia = post();
    withMedia.mediaURL = QStringLiteral("https://example.com/episode.mp3");
    // Here the body is entirely empty, yet the media address makes the post worth showing, so an
    // article with empty markup is returned and nothing is thrown.
    const ExtractedArticle article = prepared(QString(), withMedia);
    EXPECT_TRUE(article.html.isEmpty());
}

TEST(ReaderScript, BookmarkWithoutContentShowsItsExcerpt)
{
    Bookmark bookmark;
    bookmark.url = QStringLiteral("https://example.org/saved");
    bookmark.title = QStringLiteral("Saved page");
    // The angle brackets show that the excerpt is treated as text: read as markup, "<with>" would
    // be taken for a tag and vanish from the document.
    bookmark.excerpt = QStringLiteral("An excerpt <with> markup-like text");
    const ExtractedArticle article = await(readerTestExtractor().prepare(bookmark));
    EXPECT_EQ(article.title, QStringLiteral("Saved page"));
    ASSERT_TRUE(article.nativeDocument);
    // Trimming removes the line break that ends the paragraph, which the excerpt itself does not
    // have.
    EXPECT_EQ(article.nativeDocument->text.trimmed(), bookmark.excerpt);
}

// The last two fields differ when a passage crosses blocks: the text has "here.\nSecond", while
// the quote has a space in place of the line break.
struct RoundTrip {
    const char* name;
    QString html;
    QString selected;  // the passage selected in the document's text
    QString quote;     // what the capture quotes
};

class CaptureAndLocate : public ::testing::TestWithParam<RoundTrip> { };

// A passage selected in the prepared document is captured from the prepared markup alone and
// found again at the same place in the document's text.
TEST_P(CaptureAndLocate, CapturedPassageIsFoundWhereItWasSelected)
{
    const RoundTrip& trip = GetParam();
    const ExtractedArticle article = prepared(trip.html);
    ASSERT_TRUE(article.nativeDocument);
    const QString& text = article.nativeDocument->text;
    // The search stops at the first occurrence, so a row's passage must be unique in its text.
    // That is why one row selects "beta epsilon" and not "beta", which occurs twice.
    const qsizetype at = text.indexOf(trip.selected);
    ASSERT_GE(at, 0) << text.toStdString();
    // The length is in UTF-16 units as well: the passage with the emoji is six characters long but
    // spans 7 units.
    const TextRange selected { at, trip.selected.size() };

    // Capture receives the cleaned markup, not the row's original, because the offsets belong to
    // the text built from the cleaned form.
    const HighlightSelection selection = await(readerTestExtractor().capture(article.html, selected));
    EXPECT_EQ(selection.quote, trip.quote);

    // The id 7 is arbitrary; it has to come back with the range, as that is how a caller tells
    // which highlight was placed.
    const auto located = await(readerTestExtractor().locate(text, { highlightOf(7, selection) }));
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(located.front().id, 7);
    // The located range can contain a line break where the quote has a space, so white space is
    // collapsed before comparing. The start is then checked exactly.
    EXPECT_EQ(text.mid(located.front().range.location, located.front().range.length).simplified(), trip.quote);
    EXPECT_EQ(located.front().range.location, at);
}

// The lambda turns each row's name into the test's name, so names must be unique and made of
// letters, digits or underscores only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(ReaderScript, CaptureAndLocate,
    ::testing::Values(
        RoundTrip { "WithinOneParagraph", QStringLiteral("<p>The quick brown fox jumps.</p>"),
            QStringLiteral("brown fox"), QStringLiteral("brown fox") },
        RoundTrip { "SplitAcrossInlineElements", QStringLiteral("<p>Hel<b>lo</b> wo<i>r<u>ld</u></i> again</p>"),
            QStringLiteral("llo world"), QStringLiteral("llo world") },
        RoundTrip { "AcrossTwoParagraphs", QStringLiteral("<p>First ends here.</p><p>Second starts.</p>"),
            QStringLiteral("here.\nSecond"), QStringLiteral("here. Second") },
        RoundTrip { "SecondOfTwoEqualWords", QStringLiteral("<p>alpha beta gamma</p><p>delta beta epsilon</p>"),
            QStringLiteral("beta epsilon"), QStringLiteral("beta epsilon") },
        RoundTrip { "BeyondTheBasicPlane", QStringLiteral("<p>Smile \U0001F600 <em>wide</em> now</p>"),
            QStringLiteral("\U0001F600 wide"), QStringLiteral("\U0001F600 wide") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderScript, RepeatedQuoteIsPlacedByItsSurroundings)
{
    const ExtractedArticle article = prepared(QStringLiteral("<p>one two three</p><p>four two five</p>"));
    ASSERT_TRUE(article.nativeDocument);
    const QString& text = article.nativeDocument->text;
    // "two" stands at 4 and again at 19, after the 14 units of the first paragraph and its line
    // break plus "four ". The later one is selected because a search for the quote alone would
    // stop at the first.
    const qsizetype second = text.lastIndexOf(QStringLiteral("two"));
    const HighlightSelection selection = await(readerTestExtractor().capture(article.html, { second, 3 }));
    EXPECT_EQ(selection.quote, QStringLiteral("two"));
    // Only the end of the prefix is checked, since words from the paragraph before may precede it.
    // The space next to the quote is not part of it.
    EXPECT_EQ(selection.prefix.right(4), QStringLiteral("four"));
    const auto located = await(readerTestExtractor().locate(text, { highlightOf(1, selection) }));
    ASSERT_EQ(located.size(), 1u);
    EXPECT_EQ(located.front().range, (TextRange { second, 3 }));
}

TEST(ReaderScript, CaptureOfOnlyWhiteSpaceIsEmpty)
{
    const ExtractedArticle article = prepared(QStringLiteral("<p>one</p><p>two</p>"));
    // The line break between the paragraphs, at offset 3, is a valid range in the text but holds
    // no words to quote.
    const qsizetype lineBreak = article.nativeDocument->text.indexOf(QLatin1Char('\n'));
    // Caught by hand because the kind of the error matters as well as its type. FAIL covers the
    // case where nothing is thrown, and an exception of another type passes through and fails the
    // test.
    try {
        await(readerTestExtractor().capture(article.html, { lineBreak, 1 }));
        FAIL() << "an empty selection was captured";
    } catch (const ReaderSelectionError& error) {
        EXPECT_EQ(error.kind(), ReaderSelectionError::Kind::empty);
    }
}

TEST(ReaderScript, LocateLeavesOutWhatItCannotPlaceAndKeepsTheOrder)
{
    const QString text = QStringLiteral("Curly \u201cquotes\u201d and a \u2014 dash.\nSecond line.");
    // The prefixes and suffixes stay empty, so each highlight has to be found by its quote alone.
    std::vector<Highlight> highlights(3);
    highlights[0].id = 3;
    highlights[0].quote = QStringLiteral("Second line");
    highlights[1].id = 1;
    highlights[1].quote = QStringLiteral("not in the text");
    highlights[2].id = 2;
    // Made in the web view, where the page spelled the marks plainly.
    highlights[2].quote = QStringLiteral("\"quotes\" and a - dash");
    const auto located = await(readerTestExtractor().locate(text, highlights));
    // The results follow the order of the highlights given, not their ids or their places in the
    // text: id 3 comes first although its passage stands last. The one not found leaves no gap, so
    // results must be matched by id and not by index.
    ASSERT_EQ(located.size(), 2u);
    EXPECT_EQ(located[0].id, 3);
    EXPECT_EQ(text.mid(located[0].range.location, located[0].range.length), QStringLiteral("Second line"));
    EXPECT_EQ(located[1].id, 2);
    // The range covers the characters of the text itself, curly quotes and long dash, though the
    // quote was spelled with plain ones.
    EXPECT_EQ(text.mid(located[1].range.location, located[1].range.length),
        QStringLiteral("\u201cquotes\u201d and a \u2014 dash"));
    EXPECT_TRUE(await(readerTestExtractor().locate(text, {})).empty());
}

TEST(ReaderScript, SelectionLinkNamesThePassageOnTheServiceSite)
{
    HighlightSelection selection;
    // In a text fragment the dash and the comma separate prefix, passage and suffix, and "&"
    // separates directives. Left as they are, those in the quote would split it in the wrong
    // place, so "a-b, c&d" has to become "a%2Db%2C%20c%26d".
    selection.quote = QStringLiteral("a-b, c&d");
    selection.prefix = QStringLiteral("words before the");
    selection.suffix = QStringLiteral("after it all");
    // The first argument ends up in the path, with its space escaped, and the last becomes the
    // value of the view parameter.
    const std::optional<QString> link = await(readerTestExtractor().selectionLink(QStringLiteral("my post"),
        selection, QStringLiteral("reader")));
    ASSERT_TRUE(link);
    // The last words before and the first after the passage; "-", "," and "&" escaped in each part.
    EXPECT_EQ(*link, QStringLiteral("https://quenlark.app/front/p/my%20post?view=reader"
                                    "#:~:text=words%20before%20the-,a%2Db%2C%20c%26d,-after%20it%20all"));
}

} // namespace
