/*
 * Converts a post to and from JSON and derives from its fields what a reader view needs: the link
 * to open, the video to embed, the link to share and the HTML to show. The derived values are
 * worked out on each call and not stored, and an empty optional means there is nothing suitable to
 * offer.
 */
#include "Networking/FeedItem.h"

#include "Support/AppConfig.h"
#include "Support/HTMLText.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"
#include "Support/YouTubeVideo.h"

FeedItem FeedItem::decode(const JSONObjectReader& json)
{
    FeedItem item;
    item.id = json.int64(QStringLiteral("id"));
    item.slug = json.string(QStringLiteral("slug"), QString());
    item.feedID = json.int64(QStringLiteral("feed_id"), 0);
    // Passes the object's own initial title as the fallback, so a missing title leaves it
    // unchanged.
    item.title = json.string(QStringLiteral("title"), item.title);
    item.description = json.optionalString(QStringLiteral("description"));
    item.content = json.optionalString(QStringLiteral("content"));
    item.url = json.optionalString(QStringLiteral("url"));
    item.imageURL = json.optionalString(QStringLiteral("image_url"));
    item.mediaURL = json.optionalString(QStringLiteral("media_url"));
    item.mediaType = json.optionalString(QStringLiteral("media_type"));
    item.publishedAt = json.optionalDate(QStringLiteral("published_at"));
    item.createdAt = json.optionalDate(QStringLiteral("created_at"));
    item.feedTitle = json.optionalString(QStringLiteral("feed_title"));
    item.feedFavicon = json.optionalString(QStringLiteral("feed_favicon_url"));
    item.feedURL = json.optionalString(QStringLiteral("feed_url"));
    item.forceFeedContent = json.boolean(QStringLiteral("force_feed_content"), false);
    item.isPrivate = json.boolean(QStringLiteral("is_private"), false);
    item.cursor = json.optionalString(QStringLiteral("cursor"));
    // Two keys differ from their field names: this one, and "feed_favicon_url" for feedFavicon.
    // Encode must use the same spellings.
    item.searchSnippet = json.optionalString(QStringLiteral("snippet"));
    item.titleHighlight = json.optionalString(QStringLiteral("title_highlight"));
    return item;
}

// Covers the same keys as decode in another order, which does not matter because they are read by
// name. That includes the search values and the cursor, so they survive a round trip too.
void FeedItem::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("id"), id);
    json.add(QStringLiteral("slug"), slug);
    json.add(QStringLiteral("title"), title);
    json.addOptional(QStringLiteral("description"), description);
    json.addOptional(QStringLiteral("content"), content);
    json.addOptional(QStringLiteral("url"), url);
    json.addOptional(QStringLiteral("cursor"), cursor);
    json.addOptional(QStringLiteral("snippet"), searchSnippet);
    json.addOptional(QStringLiteral("title_highlight"), titleHighlight);
    json.add(QStringLiteral("feed_id"), feedID);
    json.addOptional(QStringLiteral("image_url"), imageURL);
    json.addOptional(QStringLiteral("media_url"), mediaURL);
    json.addOptional(QStringLiteral("media_type"), mediaType);
    json.addOptional(QStringLiteral("published_at"), publishedAt);
    json.addOptional(QStringLiteral("created_at"), createdAt);
    json.addOptional(QStringLiteral("feed_title"), feedTitle);
    json.addOptional(QStringLiteral("feed_favicon_url"), feedFavicon);
    json.addOptional(QStringLiteral("feed_url"), feedURL);
    json.add(QStringLiteral("force_feed_content"), forceFeedContent);
    json.add(QStringLiteral("is_private"), isPrivate);
}

std::optional<QUrl> FeedItem::articleURL() const
{
    if (!url)
        return std::nullopt;
    const QUrl parsed(*url);
    const QString scheme = parsed.scheme().toLower();
    // The item's link comes from the feed, so only web links are passed on. A relative link has an
    // empty scheme and is turned down here, as are schemes such as "mailto".
    if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return parsed;
}

std::optional<QUrl> FeedItem::youTubeEmbedURL() const
{
    // The media address takes precedence whenever it is present. If it is not a YouTube link, the
    // item's own link is not tried as a second choice.
    const std::optional<QString>& source = mediaURL ? mediaURL : url;
    if (!source)
        return std::nullopt;
    const QUrl parsed(*source);
    if (!parsed.isValid())
        return std::nullopt;
    return YouTubeVideo::embedURL(parsed);
}

bool FeedItem::hasReaderMedia() const
{
    // A media address is enough by itself, whatever its type; the YouTube check then matters for
    // items whose ordinary link is a video.
    return mediaURL.has_value() || youTubeEmbedURL().has_value();
}

std::optional<QUrl> FeedItem::shareURL() const
{
    // Private items have no share link, and a blank slug would leave a path that names no post.
    if (isPrivate || slug.trimmed().isEmpty())
        return std::nullopt;
    QUrl link = AppConfig::webOrigin();
    // Decoded mode takes the slug literally, so a "%", "?" or "#" in it is escaped and stays part
    // of the path instead of starting an escape, a query or a fragment.
    link.setPath(QStringLiteral("/front/p/") + slug, QUrl::DecodedMode);
    // Clears whatever query or fragment the configured origin carries, leaving only the path to
    // identify the post.
    link.setQuery(QString());
    link.setFragment(QString());
    return link;
}

std::optional<QString> FeedItem::bodyHTML() const
{
    // Tries the full content before the description. The loop goes over pointers because a list of
    // the optionals themselves would copy both texts.
    for (const std::optional<QString>* candidate : { &content, &description }) {
        // Tests the plain text but returns the original HTML. Content such as an empty paragraph
        // has no text to read, so the description gets its turn.
        if (*candidate && !HTMLText::plainText(**candidate).isEmpty())
            return **candidate;
    }
    return std::nullopt;
}
