// The article around the body: publisher, title, metadata and lead media.
#include "Reader/NativeReaderRenderer.h"

#include "Networking/Bookmark.h"
#include "Networking/FeedItem.h"
#include "Reader/ExtractedArticle.h"
#include "Reader/ReaderAttachmentCell.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "Support/URLPolicy.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPalette>
#include <QRegularExpression>
#include <QTextDocument>
#include <algorithm>

namespace {

// The side inset of the text paragraphs here; pictures and players across the full width pass 0
// instead.
const qreal inset = ReaderTextFormat::columnInset;

// Empty text counts as blank too.
bool isBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// A generated line in the interface face at `size`, in the given grey step (0: no colour of its own).
ReaderTextFormat lineFormat(qreal size, int grayStep, const QTextBlockFormat& paragraph, bool unspoken,
    const QPalette& palette)
{
    ReaderTextFormat format;
    format.character.setFont(Theme::ui(size), QTextCharFormat::FontPropertiesAll);
    if (grayStep > 0)
        ReaderTextFormat::setGray(format.character, ReaderTextProperty::foregroundGray, grayStep, palette);
    if (unspoken)
        format.character.setProperty(ReaderTextProperty::unspoken, true);
    format.paragraph = paragraph;
    return format;
}

// An empty part is dropped together with its separator, so a date without a byline shows no
// trailing dot.
QString joined(const QStringList& parts, const QString& separator)
{
    QStringList present;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            present.append(part);
    }
    return present.join(separator);
}

} // namespace

// Everything is appended at the end of the text, so the order of these calls is the order on the
// page. A post takes a path of its own and skips the publisher line, title and lead media. Both
// paths must end with finish().
void NativeReaderRenderer::build(const FeedItem& item, const ExtractedArticle& article,
    const std::optional<QString>& fallbackImage, bool includeLeadImage, const CachedImage& cachedImage)
{
    if (article.xPost) {
        buildPost(*article.xPost, article);
        finish();
        return;
    }
    // Settled before anything is written, because it decides on which side of the lead media the
    // date and byline go: above a lone video, below anything else.
    m_isVideoOnly = decideVideoOnly(item, article, includeLeadImage);
    appendPublisherLine(item);
    const bool titled = appendTitle(item);
    if (m_isVideoOnly)
        appendMetadata(item, article);
    appendLeadMedia(item, article, fallbackImage, includeLeadImage, titled,
        cachedImage ? cachedImage : [](const QUrl& url) { return ImageLoader::shared().cachedImage(url); });
    if (!m_isVideoOnly)
        appendMetadata(item, article);
    if (article.nativeDocument)
        renderDocument(*article.nativeDocument);
    finish();
}

// True when a video is all the article has to show. The video may be the item's own or one inside
// the body.
bool NativeReaderRenderer::decideVideoOnly(const FeedItem& item, const ExtractedArticle& article, bool includeLeadImage)
{
    const auto& document = article.nativeDocument;
    // The same test as in appendLeadMedia: a media address whose type names youtube gets a link
    // there and no player, so it does not count as a video here.
    const bool hasVideo = item.youTubeEmbedURL()
        || (webURL(item.mediaURL) && item.mediaType && item.mediaType->startsWith(u"video")
            && !item.mediaType->contains(u"youtube"));
    // Without a node document the raw HTML decides, and anything but white space in it counts as
    // content.
    const bool otherContent = document
        ? std::any_of(document->children.begin(), document->children.end(),
            [](const ReaderNode& node) { return node.hasContentOtherThanVideo(); })
        : !isBlank(article.html);
    // The lead image is not asked about here, since appendLeadMedia returns before it for an item
    // with a video of its own.
    if (hasVideo)
        return !otherContent;
    // Without a video of the item's own, the body must contain one, and a lead image of the
    // article's would be something else to show.
    const bool leadImageShown = includeLeadImage && article.leadImage;
    return !otherContent && !leadImageShown && document
        && std::any_of(document->children.begin(), document->children.end(),
            [](const ReaderNode& node) { return node.containsVideo(); });
}

// The icon, two spaces and the name make up one paragraph, so all of them carry the same paragraph
// format and only the name is followed by a break. Without a web address for the icon, the line is
// the name alone, or "Feed" when the feed has no title.
void NativeReaderRenderer::appendPublisherLine(const FeedItem& item)
{
    const QTextBlockFormat paragraph = ReaderTextFormat::paragraphOf(inset, inset, -inset, 17.5, 0, 14);
    const QString publisher = item.feedTitle.value_or(QStringLiteral("Feed"));
    const std::optional<QUrl> icon = ImageLoader::resolve(item.feedFavicon.value_or(QString()), item.feedURL.value_or(QString()));
    if (icon && URLPolicy::isWebAddress(*icon)) {
        auto cell = std::make_shared<ReaderAttachmentCell>();
        cell->alt = publisher;
        cell->isIcon = true;
        cell->displaySize = { 14, 14 };
        // The same centring as attachment() uses, repeated because this icon goes to
        // placeAttachment directly.
        cell->baselineOffset = (QFontMetricsF(Theme::ui(12.25)).capHeight() - 14) * 0.5;
        ReaderAttachment record;
        record.url = icon;
        // Grey step 0 gives the icon the line's font without a colour, and the final false keeps
        // the paragraph open for the name.
        placeAttachment(cell, paragraph, std::move(record), lineFormat(12.25, 0, paragraph, false, m_palette).character, false);
        append(QStringLiteral("  "), lineFormat(12.25, 0, paragraph, false, m_palette));
    }
    append(publisher, lineFormat(12.25, 11, paragraph, true, m_palette));
    m_buffer.lineBreak(lineFormat(12.25, 11, paragraph, true, m_palette));
}

// The result travels through appendLeadMedia to appendLeadImage, which leaves a gap of 7 above the
// picture only when there is a title.
bool NativeReaderRenderer::appendTitle(const FeedItem& item)
{
    if (isBlank(item.title))
        return false;
    ReaderTextFormat format;
    format.paragraph = ReaderTextFormat::paragraphOf(inset, inset, -inset, 34.65, 0, 14);
    format.character.setFont(Theme::font(QStringLiteral("DieGrotesk-B-Bold"), 31.5), QTextCharFormat::FontPropertiesAll);
    ReaderTextFormat::setGray(format.character, ReaderTextProperty::foregroundGray, 12, m_palette);
    append(item.title, format);
    m_buffer.lineBreak(format);
    return true;
}

void NativeReaderRenderer::appendMetadata(const FeedItem& item, const ExtractedArticle& article)
{
    // The creation date stands in for a missing publication date. With neither a date nor a
    // byline, no paragraph is written at all.
    const QString date = articleDate(item.publishedAt ? item.publishedAt : item.createdAt).value_or(QString());
    const QString line = joined({ date, article.byline.value_or(QString()) }, QStringLiteral("   \u00B7   "));
    if (line.isEmpty())
        return;
    const ReaderTextFormat format = lineFormat(14, 11, ReaderTextFormat::paragraphOf(inset, inset, -inset, 21, 0, 17.5), true, m_palette);
    append(line, format);
    m_buffer.lineBreak(format);
}

// The first that applies wins: an embedded YouTube player, then the item's media address, then the
// lead image. The first two return early, so the article's caption appears only on the last path.
void NativeReaderRenderer::appendLeadMedia(const FeedItem& item, const ExtractedArticle& article,
    const std::optional<QString>& fallbackImage, bool includeLeadImage, bool titled, const CachedImage& cachedImage)
{
    if (const std::optional<QUrl> embed = item.youTubeEmbedURL()) {
        // The address goes into a quoted attribute, so it is escaped: "a=1&b=2" becomes
        // "a=1&amp;b=2", and a quote cannot end the attribute early.
        const QString markup = QStringLiteral("<iframe src=\"%1\" title=\"YouTube video\" allow=\"accelerometer; autoplay; "
                                              "clipboard-write; encrypted-media; gyroscope; picture-in-picture\" "
                                              "allowfullscreen></iframe>")
                                   .arg(embed->toString(QUrl::FullyEncoded).toHtmlEscaped());
        appendPostPlayer(*embed, item.title, false, markup);
        return;
    }
    if (const std::optional<QUrl> media = webURL(item.mediaURL)) {
        const QString type = item.mediaType.value_or(QString());
        // Only types starting with audio or video get a player: "audio/mpeg" an audio one,
        // "video/mp4" a video one. A missing type, or one naming youtube, falls through to the
        // link.
        if (item.mediaType && !type.contains(u"youtube") && (type.startsWith(u"audio") || type.startsWith(u"video"))) {
            appendPostPlayer(*media, item.title, type.startsWith(u"audio"), std::nullopt);
        } else {
            ReaderTextFormat format = lineFormat(14, 0, ReaderTextFormat::paragraphOf(inset, inset, -inset, 26.16, 0, 28), true, m_palette);
            format.character.setAnchor(true);
            format.character.setAnchorHref(media->toString(QUrl::FullyEncoded));
            append(QStringLiteral("Watch video \u2197"), format);
            m_buffer.lineBreak(format);
        }
        return;
    }
    if (!appendLeadImage(item, article, fallbackImage, includeLeadImage, titled, cachedImage)) {
        // The caption is the article's text even when its picture is not shown.
        appendLeadCaption(article, false);
        return;
    }
    appendLeadCaption(article, true);
}

// The article's own image goes before the fallback. With neither, or with an address that is not a
// web address, there is no result. Neither includeLeadImage nor the picture's size is looked at,
// so an address returned here may still not be shown.
std::optional<QUrl> NativeReaderRenderer::leadImageAddress(const FeedItem& item, const ExtractedArticle& article,
    const std::optional<QString>& fallbackImage)
{
    const std::optional<QUrl> address = ImageLoader::resolve(article.leadImage.value_or(fallbackImage.value_or(QString())),
        item.url.value_or(QString()));
    if (!address || !URLPolicy::isWebAddress(*address))
        return std::nullopt;
    return address;
}

// Every refusal comes before the first write, so on false the text is unchanged and the caller can
// set the caption in the column.
bool NativeReaderRenderer::appendLeadImage(const FeedItem& item, const ExtractedArticle& article,
    const std::optional<QString>& fallbackImage, bool includeLeadImage, bool titled, const CachedImage& cachedImage)
{
    if (!includeLeadImage)
        return false;
    const bool fromFallback = !article.leadImage;
    const std::optional<QUrl> address = leadImageAddress(item, article, fallbackImage);
    if (!address)
        return false;
    // A null image means the picture is not in memory yet; its size is unknown and it is let
    // through. A known one must be at least 400 by 200: 600 by 150 is refused for its height.
    const QImage cached = cachedImage(*address);
    if (!cached.isNull() && (cached.width() < 400 || cached.height() < 200))
        return false;
    // A fallback picture is left out when the body's HTML brings images of its own; the article's
    // own lead image is not held to this.
    if (fromFallback && article.html.contains(u"<img", Qt::CaseInsensitive))
        return false;
    const bool captioned = article.nativeCaption && !article.nativeCaption->children.empty();
    // With a caption the space after is 10.5, so the two stay together; without one it is 28 + 14
    // = 42.
    const QTextBlockFormat paragraph = ReaderTextFormat::paragraphOf(0, 0, 0, 0, titled ? 7 : 0, captioned ? 10.5 : 28 + 14);
    auto cell = std::make_shared<ReaderAttachmentCell>();
    cell->alt = article.leadImageAlt.value_or(QString());
    ReaderAttachment record;
    record.url = address;
    record.fullWidth = true;
    placeAttachment(cell, paragraph, std::move(record));
    return true;
}

void NativeReaderRenderer::appendLeadCaption(const ExtractedArticle& article, bool underImage)
{
    if (!article.nativeCaption)
        return;
    ReaderTextStyle caption = ReaderTextStyle::ofSize(14);
    caption.italic = true;
    caption.caption = true;
    caption.wideCaption = underImage;
    const qint64 start = m_buffer.nextWritePosition();
    // Rendered unmapped: these nodes are not part of the document whose text the source map points
    // back to.
    for (const ReaderNode& node : article.nativeCaption->children)
        render(node, caption, false);
    newline(caption);
    // If the caption gave no text, the last paragraph belongs to the picture or the text before
    // it, and its margin must not change.
    if (m_buffer.position() > start) {
        QTextBlockFormat last = m_buffer.lastParagraph();
        last.setBottomMargin(underImage ? ReaderTextFormat::captionSpacingAfter(caption) : 28);
        m_buffer.setLastParagraph(last);
    }
}

// Fills the cell and the record itself instead of going through attachment(). `playerHTML` is set
// for an embedded YouTube player; a plain media file has only its address.
void NativeReaderRenderer::appendPostPlayer(const QUrl& url, const QString& title, bool audio,
    const std::optional<QString>& playerHTML)
{
    auto cell = std::make_shared<ReaderAttachmentCell>();
    cell->alt = title;
    cell->isMedia = true;
    ReaderAttachment record;
    record.url = url;
    record.fullWidth = true;
    record.media = true;
    record.audio = audio;
    record.playerHTML = playerHTML;
    placeAttachment(cell, ReaderTextFormat::paragraphOf(0, 0, 0, 0, 0, 28), std::move(record));
}

// The body is rendered node by node instead of with renderDocument, which takes no style, so the
// larger social style can be passed. It is mapped like an article's body.
void NativeReaderRenderer::buildPost(const BookmarkXPost& post, const ExtractedArticle& article)
{
    if (article.nativeDocument) {
        ReaderTextStyle body = ReaderTextStyle::ofSize(19);
        body.social = true;
        for (const ReaderNode& node : article.nativeDocument->children)
            render(node, body, true);
    }
    const QString date = post.publishedLabel.isEmpty() ? post.publishedAt : post.publishedLabel;
    // Left empty when there is no count, so that joined() drops it instead of showing a lone
    // "Views".
    const QString views = post.views.isEmpty() ? QString() : post.views + QStringLiteral(" Views");
    const ReaderTextFormat format = lineFormat(14, 11, ReaderTextFormat::paragraphOf(inset, inset, -inset, 26.16, 16, 14), true, m_palette);
    // The footer is a paragraph of its own even when it has no text.
    m_buffer.lineBreak(format);
    const QString footer = joined({ date, views }, QStringLiteral(" \u00B7 "));
    // A zero-width space gives an empty footer one character in its format. No break follows, as
    // the footer is the last paragraph.
    append(footer.isEmpty() ? QString(QChar(u'\u200B')) : footer, format);
}

std::optional<QString> NativeReaderRenderer::articleDate(const std::optional<QDateTime>& date)
{
    if (!date)
        return std::nullopt;
    const QLocale locale;
    // Date and time are both taken from the converted moment, so they agree around midnight: 23:30
    // UTC shows as 01:30 on the next day in a zone two hours ahead.
    const QDateTime local = date->toLocalTime();
    // Some locales' short time still counts seconds (the C locale's is "HH:mm:ss").
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    // Removes the seconds with the separator before them: "HH:mm:ss" becomes "HH:mm", and "h:mm:ss
    // AP" becomes "h:mm AP".
    const QString time = locale.timeFormat(QLocale::ShortFormat).remove(seconds);
    return locale.toString(local.date(), QLocale::LongFormat) + u' ' + locale.toString(local.time(), time);
}
