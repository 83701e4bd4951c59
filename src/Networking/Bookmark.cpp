/*
 * Reads and writes saved pages as JSON, and derives from them what lists and the reader need: a
 * source name, a web address and an article form. Bookmarks and their post authors go both ways,
 * so a key changed in decode() must change in encode() too. The post, site and page records are
 * only read.
 */
#include "Networking/Bookmark.h"

#include "Networking/FeedItem.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

BookmarkXAuthor BookmarkXAuthor::decode(const JSONObjectReader& json)
{
    // The values fill the members by position, so their order here must follow the declaration;
    // the three texts could be swapped without a compile error.
    return { json.string(QStringLiteral("name")), json.string(QStringLiteral("handle")),
        json.string(QStringLiteral("avatar")), json.boolean(QStringLiteral("verified")) };
}

void BookmarkXAuthor::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("name"), name);
    json.add(QStringLiteral("handle"), handle);
    json.add(QStringLiteral("avatar"), avatar);
    json.add(QStringLiteral("verified"), verified);
}

Bookmark Bookmark::decode(const JSONObjectReader& json)
{
    Bookmark bookmark;
    bookmark.id = json.int64(QStringLiteral("id"));
    bookmark.slug = json.string(QStringLiteral("slug"));
    bookmark.url = json.string(QStringLiteral("url"));
    bookmark.title = json.string(QStringLiteral("title"));
    // The lists carry only what the cards show; the page text comes with the single bookmark.
    bookmark.excerpt = json.string(QStringLiteral("excerpt"), QString());
    bookmark.content = json.string(QStringLiteral("content"), QString());
    bookmark.siteName = json.string(QStringLiteral("site_name"), QString());
    bookmark.createdAt = json.date(QStringLiteral("created_at"));
    bookmark.faviconURL = json.optionalString(QStringLiteral("favicon_url"));
    bookmark.imageURL = json.optionalString(QStringLiteral("image_url"));
    if (const auto author = json.optionalObject(QStringLiteral("x_author")))
        bookmark.xAuthor = BookmarkXAuthor::decode(*author);
    // Kept optional so that an unknown read state stays distinct from unread.
    bookmark.isRead = json.optionalBoolean(QStringLiteral("is_read"));
    return bookmark;
}

void Bookmark::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("id"), id);
    json.add(QStringLiteral("slug"), slug);
    json.add(QStringLiteral("url"), url);
    json.add(QStringLiteral("title"), title);
    json.add(QStringLiteral("excerpt"), excerpt);
    json.add(QStringLiteral("content"), content);
    json.add(QStringLiteral("site_name"), siteName);
    json.add(QStringLiteral("created_at"), createdAt);
    json.addOptional(QStringLiteral("favicon_url"), faviconURL);
    json.addOptional(QStringLiteral("image_url"), imageURL);
    // The nested object is filled in its own writer first and then added whole under its key.
    if (xAuthor) {
        JSONObjectWriter author;
        xAuthor->encode(author);
        json.add(QStringLiteral("x_author"), author);
    }
    json.addOptional(QStringLiteral("is_read"), isRead);
}

QString Bookmark::publisher() const
{
    if (!siteName.isEmpty())
        return siteName;
    // An address such as "notes" parses as a relative path with no host, so the result is
    // "Website".
    const QUrl parsed(url, QUrl::StrictMode);
    if (parsed.isValid() && !parsed.host().isNull())
        return parsed.host();
    return QStringLiteral("Website");
}

std::optional<QUrl> Bookmark::originalURL() const
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    const QString scheme = parsed.scheme().toLower();
    // Relative addresses have an empty scheme and are turned away here too, along with schemes
    // such as file or mailto.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return parsed;
}

// The article takes over the bookmark's own id, so it can equal the id of an unrelated article;
// code that mixes both needs another way to tell them apart. The publication date comes from the
// caller, and createdAt is not carried over.
FeedItem Bookmark::feedItem(const std::optional<QDateTime>& publishedAt) const
{
    FeedItem item;
    item.id = id;
    item.slug = slug;
    // A bookmark belongs to no feed, so the feed id is 0 and the feed's title, icon and address
    // are filled from the saved page.
    item.feedID = 0;
    item.title = title;
    item.description = excerpt;
    item.content = content;
    item.url = url;
    item.imageURL = imageURL;
    item.publishedAt = publishedAt;
    item.feedTitle = publisher();
    item.feedFavicon = faviconURL;
    item.feedURL = url;
    item.forceFeedContent = true;
    item.isPrivate = true;
    return item;
}

BookmarkXPost BookmarkXPost::decode(const JSONObjectReader& json)
{
    // These keys are in camel case, unlike the service's "site_name" style, and none has a
    // default. The values again follow the declaration order.
    return { json.string(QStringLiteral("name")), json.string(QStringLiteral("handle")),
        json.string(QStringLiteral("avatar")), json.boolean(QStringLiteral("verified")),
        json.string(QStringLiteral("publishedAt")), json.string(QStringLiteral("publishedLabel")),
        json.string(QStringLiteral("views")) };
}

BookmarkSite BookmarkSite::decode(const JSONObjectReader& json)
{
    BookmarkSite site;
    site.slug = json.string(QStringLiteral("slug"));
    site.title = json.string(QStringLiteral("title"));
    site.faviconURL = json.optionalString(QStringLiteral("favicon_url"));
    // The member and its key differ in name: count is read from "bookmark_count".
    site.count = json.int64(QStringLiteral("bookmark_count"));
    return site;
}

BookmarksPage BookmarksPage::decode(const JSONObjectReader& json)
{
    // The cursor has no default, so the last page has to carry an explicit 0.
    return { json.array(QStringLiteral("items"), &Bookmark::decode), json.int64(QStringLiteral("next_cursor")) };
}
