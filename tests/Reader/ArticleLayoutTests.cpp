/*
 * Builds whole articles with NativeReaderRenderer and checks which lines stand around the body, in
 * what order and with what margins. The helpers below make a minimal post and article, a test
 * changes the few members it is about, and built() runs the renderer on them. Results are read
 * from the finished text document, where a picture, icon or player is one object replacement
 * character, and from the attachments and source map kept beside it. Since item() has no favicon
 * and no dates, a test sees no icon or metadata line unless it sets those members.
 */
#include "ReaderRenderFixture.h"

#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "Reader/ExtractedArticle.h"
#include "Reader/ReaderAttachmentCell.h"
#include "Reader/ReaderTextFormat.h"
#include "Support/Theme.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace reader_fixture;

namespace {

// The address matters beyond display: relative addresses such as "/lead.jpg" or "/favicon.ico" are
// resolved against this site.
FeedItem item()
{
    FeedItem post;
    post.title = QStringLiteral("Title");
    post.url = QStringLiteral("https://news.example/story");
    post.feedTitle = QStringLiteral("News");
    return post;
}

// The rendered body comes from the nodes. The markup is a separate, fixed string without an image,
// so a test about body images has to replace it.
ExtractedArticle article(const QByteArray& children)
{
    ExtractedArticle extracted;
    extracted.nativeDocument = nodes(children);
    extracted.html = QStringLiteral("<p>x</p>");
    return extracted;
}

const QByteArray bodyText = R"({"tag": "p", "children": [{"tag": "text", "text": "Body", "start": 0}]})";
// The second paragraph holds just spaces, which must not keep the article from counting as video
// only.
const QByteArray onlyVideo = R"({"tag": "iframe", "attributes": {"src": "https://player.example/v", "data-reader-media": "video"}},
    {"tag": "p", "children": [{"tag": "text", "text": "  "}]})";

// The image lookup gives the same picture for whatever address it is asked about. The default null
// image stands for "not in the cache", which is different from a cached picture that is too small.
std::unique_ptr<NativeReaderRenderer> built(const FeedItem& post, const ExtractedArticle& extracted,
    std::optional<QString> fallback = std::nullopt, bool includeLeadImage = true, QImage cached = {})
{
    auto renderer = std::make_unique<NativeReaderRenderer>();
    renderer->build(post, extracted, fallback, includeLeadImage, [cached](const QUrl&) { return cached; });
    return renderer;
}

} // namespace

TEST(ArticleLayout, PublisherTitleMetadataAndBody)
{
    FeedItem post = item();
    post.feedFavicon = QStringLiteral("/favicon.ico");
    post.feedURL = QStringLiteral("https://news.example/feed.xml");
    post.createdAt = QDateTime(QDate(2024, 3, 5), QTime(15, 7), Qt::UTC);
    ExtractedArticle extracted = article(bodyText);
    extracted.byline = QStringLiteral("Ann Author");
    const auto renderer = built(post, extracted);
    const QTextDocument& content = renderer->content();
    const QString text = rawText(content);
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 4) << text.toStdString();
    // The icon is followed by two spaces, so the publisher's name begins at position 3.
    EXPECT_EQ(lines[0], QStringLiteral("\uFFFC  News"));
    EXPECT_EQ(lines[1], QStringLiteral("Title"));
    // The creation date stands in for a missing publication date.
    EXPECT_TRUE(lines[2].startsWith(QLocale().toString(post.createdAt->toLocalTime().date(), QLocale::LongFormat)))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("   \u00B7   Ann Author")));
    EXPECT_EQ(lines[3], QStringLiteral("Body"));

    ASSERT_EQ(renderer->attachments().size(), 1u);
    const ReaderAttachment& icon = renderer->attachments()[0];
    EXPECT_TRUE(icon.cell->isIcon);
    EXPECT_EQ(icon.cell->alt, QStringLiteral("News"));
    EXPECT_EQ(icon.url, QUrl(QStringLiteral("https://news.example/favicon.ico")));
    // Position 4 is the "e" of "News": 0 is the icon, 1 and 2 are spaces, 3 is the "N".
    EXPECT_TRUE(charFormatAt(content, 4).property(ReaderTextProperty::unspoken).toBool()); // publisher
    EXPECT_FALSE(charFormatAt(content, int(text.indexOf(u"Title"))).hasProperty(ReaderTextProperty::unspoken));
    EXPECT_TRUE(charFormatAt(content, int(text.indexOf(u"Ann"))).property(ReaderTextProperty::unspoken).toBool());
    // Only the body is mapped.
    const auto& offsets = renderer->sourceMap().offsets;
    const qsizetype body = text.indexOf(u"Body");
    // The offsets have one entry per unit of rendered text, line breaks included. Icon, title and
    // metadata have to be present but empty there, or a highlight could be anchored outside the
    // article's own text.
    for (qsizetype i = 0; i < text.size(); ++i)
        EXPECT_EQ(offsets[size_t(i)].has_value(), i >= body) << i;
    EXPECT_EQ(offsets[size_t(body)], 0);
}

TEST(ArticleLayout, PublisherAndMetadataFallbacks)
{
    FeedItem post = item();
    post.feedTitle.reset();
    // A title of nothing but spaces counts as no title.
    post.title = QStringLiteral("   ");
    ExtractedArticle extracted = article(bodyText);
    extracted.leadImage = QStringLiteral("/lead.jpg");
    // The expected text is "Feed", a break, the image, a break and "Body". That puts the break at
    // 4 and the image at 5, the position whose block is examined below.
    const auto renderer = built(post, extracted);
    // "Feed" for a missing feed title, no title line, no metadata line.
    EXPECT_EQ(rawText(renderer->content()), QStringLiteral("Feed\n\uFFFC\nBody"));
    // Without a title the lead image has no space above it.
    EXPECT_DOUBLE_EQ(blockFormatAt(renderer->content(), 5).topMargin(), 0);
}

TEST(ArticleLayout, PostMediaAndVideoOnlyArticles)
{
    // The expected text leaves out the metadata line, because its wording depends on the locale
    // and its place is checked separately.
    struct Case {
        const char* name;
        const char* mediaURL;
        const char* mediaType;
        QByteArray body;
        const char* text; // with "P" for a player
        bool videoOnly;
        bool audio;
    };
    // A video type gives a player, an audio type a player marked as audio, and an image type a
    // text link in the player's place. An address that is refused leaves no line at all. With a
    // video-only body the post's own player and the embedded one both appear, hence the two "P"
    // lines.
    for (const Case& c : {
             Case { "video with text", "https://cdn.example/v.mp4", "video/mp4", bodyText, "News\nTitle\nP\nBody", false, false },
             Case { "video only", "https://cdn.example/v.mp4", "video/mp4", onlyVideo, "News\nTitle\nP\nP", true, false },
             Case { "audio", "https://cdn.example/a.mp3", "audio/mpeg", bodyText, "News\nTitle\nP\nBody", false, true },
             Case { "image type", "https://cdn.example/i.jpg", "image/jpeg", bodyText, "News\nTitle\nWatch video \u2197\nBody", false, false },
             Case { "refused address", "javascript:alert(1)", "video/mp4", bodyText, "News\nTitle\nBody", false, false },
             Case { "embedded video only, no video of the post", nullptr, nullptr, onlyVideo, "News\nTitle\nP", true, false },
             Case { "youtube", "https://www.youtube.com/watch?v=abc_DEF-12", "text/html", bodyText, "News\nTitle\nP\nBody", false, false } }) {
        FeedItem post = item();
        // Gives the post a metadata line to find. Its year is 2024 in whatever time zone the test
        // runs.
        post.publishedAt = QDateTime(QDate(2024, 3, 5), QTime(15, 7), Qt::UTC);
        if (c.mediaURL)
            post.mediaURL = QString::fromUtf8(c.mediaURL);
        if (c.mediaType)
            post.mediaType = QString::fromUtf8(c.mediaType);
        const auto renderer = built(post, article(c.body));
        // The metadata line: after the title of a video-only article, else after the media.
        QStringList lines = rawText(renderer->content()).replace(QChar::ObjectReplacementCharacter, u'P').split(u'\n');
        // Lines count from 0. "video with text" gives News, Title, P, metadata, Body, so the index
        // is 3; "video only" gives News, Title, metadata, P, P, so it is 2. The refused address
        // adds no media line, and the metadata moves up to 2.
        const qsizetype metadata = c.videoOnly ? 2 : (c.mediaURL && QByteArray(c.mediaURL).startsWith("https") ? 3 : 2);
        ASSERT_GT(lines.size(), metadata) << c.name;
        EXPECT_TRUE(lines[metadata].contains(u"2024")) << c.name << ": " << lines.join(u'|').toStdString();
        // Taken out so that what remains can be compared exactly with the expected text.
        lines.removeAt(metadata);
        EXPECT_EQ(lines.join(u'\n'), QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(renderer->isVideoOnly(), c.videoOnly) << c.name;
        // Limits the player checks to cases where the post's own media became a player. With no
        // icon in the first line, that player is attachment 0.
        if (c.mediaURL && !renderer->attachments().empty() && QByteArray(c.text).contains("Title\nP")) {
            const ReaderAttachment& player = renderer->attachments()[0];
            EXPECT_TRUE(player.media && player.fullWidth) << c.name;
            EXPECT_EQ(player.audio, c.audio) << c.name;
            // Of these cases, the YouTube page is the one played through HTML; the direct media
            // files must not carry any.
            EXPECT_EQ(player.playerHTML.has_value(), QByteArray(c.name) == "youtube") << c.name;
        }
    }
}

TEST(ArticleLayout, LeadImageChoice)
{
    // An empty cached size means that no picture is cached. Its width is then unknown, and the
    // lead image is shown on trust.
    struct Case {
        const char* name;
        const char* leadImage;
        const char* fallback;
        const char* html;
        QSize cached;
        bool includeLeadImage;
        bool shown;
    };
    // Width decides, not height: 300 by 600 is refused while 800 by 200 is shown. The fallback
    // gives way to images in the body, found in the markup even when the tag is in capitals, but
    // the article's own lead image does not give way to them.
    for (const Case& c : {
             Case { "own image", "/lead.jpg", nullptr, "<p>x</p>", {}, true, true },
             Case { "not wanted", "/lead.jpg", nullptr, "<p>x</p>", {}, false, false },
             Case { "cached too narrow", "/lead.jpg", nullptr, "<p>x</p>", { 300, 600 }, true, false },
             Case { "cached wide enough", "/lead.jpg", nullptr, "<p>x</p>", { 800, 200 }, true, true },
             Case { "fallback", nullptr, "https://img.example/f.jpg", "<p>x</p>", {}, true, true },
             Case { "fallback beside body images", nullptr, "https://img.example/f.jpg", "<P><IMG src=a></P>", {}, true, false },
             Case { "own image beside body images", "/lead.jpg", nullptr, "<p><img src=a></p>", {}, true, true },
             Case { "file address", "file:///etc/passwd", nullptr, "<p>x</p>", {}, true, false } }) {
        ExtractedArticle extracted = article(bodyText);
        extracted.html = QString::fromUtf8(c.html);
        if (c.leadImage)
            extracted.leadImage = QString::fromUtf8(c.leadImage);
        const QImage cached = c.cached.isEmpty() ? QImage() : QImage(c.cached, QImage::Format_RGB32);
        const auto renderer = built(item(), extracted,
            c.fallback ? std::optional<QString>(QString::fromUtf8(c.fallback)) : std::nullopt, c.includeLeadImage, cached);
        // The post has no favicon and the body is plain text, so an attachment here can be nothing
        // but the lead image.
        const bool shown = !renderer->attachments().empty();
        EXPECT_EQ(shown, c.shown) << c.name;
        if (shown) {
            // "/lead.jpg" must have become a full https address by now, taken from the post's own
            // site.
            EXPECT_TRUE(renderer->attachments()[0].url && renderer->attachments()[0].url->scheme() == u"https") << c.name;
        }
    }
}

TEST(ArticleLayout, LeadImageCaption)
{
    for (const bool captioned : { false, true }) {
        ExtractedArticle extracted = article(bodyText);
        extracted.leadImage = QStringLiteral("https://img.example/lead.jpg");
        extracted.leadImageAlt = QStringLiteral("Alt");
        if (captioned)
            extracted.nativeCaption = document(R"({"text": "Cap", "children": [{"tag": "text", "text": "Cap", "start": 0}]})");
        const auto renderer = built(item(), extracted);
        const QTextDocument& content = renderer->content();
        const QString text = rawText(content);
        const int image = int(text.indexOf(QChar::ObjectReplacementCharacter));
        EXPECT_EQ(renderer->attachments()[0].cell->alt, QStringLiteral("Alt"));
        EXPECT_TRUE(renderer->attachments()[0].fullWidth);
        // With a title above it the image keeps a gap of 7; without one the gap is 0, as in the
        // fallback test above.
        EXPECT_DOUBLE_EQ(blockFormatAt(content, image).topMargin(), 7);
        // The space before the body belongs to the last block of the pair. Without a caption the
        // image carries the 42 itself; with one it keeps 10.5 and the caption below carries the
        // 42.
        EXPECT_DOUBLE_EQ(blockFormatAt(content, image).bottomMargin(), captioned ? 10.5 : 42);
        if (!captioned)
            continue;
        const int caption = int(text.indexOf(u"Cap"));
        EXPECT_DOUBLE_EQ(blockFormatAt(content, caption).bottomMargin(), 42);
        EXPECT_DOUBLE_EQ(blockFormatAt(content, caption).leftMargin(), 0);
        EXPECT_TRUE(charFormatAt(content, caption).property(ReaderTextProperty::unspoken).toBool());
        // A caption is not where highlights can start.
        EXPECT_EQ(renderer->sourceMap().offsets[size_t(caption)], std::nullopt);
    }
}

TEST(ArticleLayout, SocialPostsHaveBodyAndFooterOnly)
{
    // The label wins over the date: "2h" with "Mar 5" shows "2h". The date is used when the label
    // is empty, and with neither a zero-width space keeps the footer's line in place.
    struct Case {
        const char* label;
        const char* date;
        const char* views;
        const char* footer;
    };
    for (const Case& c : {
             Case { "2h", "Mar 5", "1.2K", "2h \u00B7 1.2K Views" },
             Case { "", "Mar 5", "", "Mar 5" },
             Case { "", "", "", "\u200B" } }) {
        ExtractedArticle extracted = article(bodyText);
        // Set to show that a social post drops it: the attachments must stay empty.
        extracted.leadImage = QStringLiteral("https://img.example/lead.jpg");
        // The date is passed before the label here, the reverse of their order in Case.
        extracted.xPost = BookmarkXPost { QStringLiteral("N"), QStringLiteral("h"), QString(), false,
            QString::fromUtf8(c.date), QString::fromUtf8(c.label), QString::fromUtf8(c.views) };
        const auto renderer = built(item(), extracted);
        EXPECT_EQ(rawText(renderer->content()), QStringLiteral("Body\n\n") + QString::fromUtf8(c.footer)) << c.footer;
        EXPECT_TRUE(renderer->attachments().empty());
        EXPECT_EQ(charFormatAt(renderer->content(), 0).font().family(), Theme::ui(19).family());
    }
}

// A caption of two paragraphs stays together under its picture, and stays in the text when the
// picture is not shown (it failed to load, it is too small to lead, or it is not wanted).
TEST(ArticleLayout, LeadCaptionParagraphsStayTogetherAndOutliveTheirPicture)
{
    // The second and third cases lose the picture in different ways, one through its cached size
    // and one through the flag, and must keep the same caption.
    struct Case {
        const char* name;
        QSize cached;
        bool includeLeadImage;
        bool pictured;
    };
    for (const Case& c : {
             Case { "shown", {}, true, true },
             Case { "too small", { 120, 90 }, true, false },
             Case { "failed or not wanted", {}, false, false } }) {
        ExtractedArticle extracted = article(bodyText);
        extracted.leadImage = QStringLiteral("https://img.example/lead.jpg");
        // The second paragraph starts at 6 because "Boats" takes 0 to 4 and the line break takes
        // 5.
        extracted.nativeCaption = document(R"({"text": "Boats\nPhoto: Ann", "children": [
            {"tag": "p", "children": [{"tag": "text", "text": "Boats", "start": 0}]},
            {"tag": "p", "children": [{"tag": "text", "text": "Photo: Ann", "start": 6}]}]})");
        const QImage cached = c.cached.isEmpty() ? QImage() : QImage(c.cached, QImage::Format_RGB32);
        const auto renderer = built(item(), extracted, std::nullopt, c.includeLeadImage, cached);
        const QTextDocument& content = renderer->content();
        const QString text = rawText(content);
        EXPECT_EQ(text.contains(QChar::ObjectReplacementCharacter), c.pictured) << c.name;
        const int first = int(text.indexOf(u"Boats"));
        const int second = int(text.indexOf(u"Photo: Ann"));
        ASSERT_GE(first, 0) << c.name;
        ASSERT_GE(second, 0) << c.name;
        EXPECT_TRUE(charFormatAt(content, second).property(ReaderTextProperty::unspoken).toBool()) << c.name;
        // A small gap inside the caption and a large one after it: if both paragraphs carried the
        // closing space, the caption would fall apart.
        EXPECT_LE(blockFormatAt(content, first).bottomMargin(), 7) << c.name;
        EXPECT_GE(blockFormatAt(content, second).bottomMargin(), 28) << c.name;
        // Without its picture the caption keeps to the text's column.
        EXPECT_DOUBLE_EQ(blockFormatAt(content, second).leftMargin(), c.pictured ? 0 : ReaderTextFormat::columnInset) << c.name;
        // "Body" is four units long and must end the text, so the whole caption stands before it.
        EXPECT_EQ(text.indexOf(u"Body"), text.size() - 4) << c.name;
    }
}

TEST(ArticleLayout, MetadataTimeHasNoSeconds)
{
    // Holds the default locale in force now, to be put back after rendering.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    FeedItem post = item();
    post.publishedAt = QDateTime(QDate(2024, 3, 5), QTime(15, 7, 42), Qt::UTC);
    const QString text = rawText(built(post, article(bodyText))->content());
    // Restored before the expectations, so that a failure below cannot leave later tests with the
    // C locale.
    QLocale::setDefault(previous);
    // Converted to local time as the metadata line is. In UTC this is "15:07", and the text must
    // not go on with ":42".
    const QString time = QLocale::c().toString(post.publishedAt->toLocalTime().time(), QStringLiteral("HH:mm"));
    EXPECT_TRUE(text.contains(time)) << text.toStdString();
    EXPECT_FALSE(text.contains(time + QStringLiteral(":42"))) << text.toStdString();
}
