/*
 * Decodes pages of search hits and gives each hit a key to tell it from the others. A page decodes
 * its items one by one, and each hit reads its article, optional highlight and optional bookmark
 * from its own object.
 */
#include "Networking/ArticleSearchResult.h"

#include "Support/JSONReader.h"

ArticleSearchResult::BookmarkReference ArticleSearchResult::BookmarkReference::decode(const JSONObjectReader& json)
{
    return { json.int64(QStringLiteral("id")), json.string(QStringLiteral("slug")) };
}

ArticleSearchResult ArticleSearchResult::decode(const JSONObjectReader& json)
{
    ArticleSearchResult result;
    // The article reads the same object as the hit, not a nested one, so its keys share one level
    // with "snippet" and the rest.
    result.article = FeedItem::decode(json);
    if (const auto highlight = json.optionalObject(QStringLiteral("highlight")))
        result.highlight = Highlight::decode(*highlight);
    if (const auto bookmark = json.optionalObject(QStringLiteral("bookmark")))
        result.bookmark = BookmarkReference::decode(*bookmark);
    result.snippet = json.string(QStringLiteral("snippet"), QString());
    result.noteSnippet = json.optionalString(QStringLiteral("note_snippet"));
    result.titleHighlight = json.optionalString(QStringLiteral("title_highlight"));
    result.author = json.optionalString(QStringLiteral("author"));
    result.authorHighlight = json.optionalString(QStringLiteral("author_highlight"));
    result.feedTitleHighlight = json.optionalString(QStringLiteral("feed_title_highlight"));
    result.isRead = json.boolean(QStringLiteral("is_read"), false);
    result.isPrivate = json.boolean(QStringLiteral("is_private"), false);
    return result;
}

QString ArticleSearchResult::key() const
{
    // The order matters: a hit with both a bookmark and a highlight is keyed by the bookmark. The
    // prefixes keep bookmark 5 and article 5 apart, as their numbers may coincide.
    if (bookmark)
        return QStringLiteral("bookmark:") + QString::number(bookmark->id);
    if (highlight)
        return QStringLiteral("highlight:") + QString::number(highlight->id);
    return QStringLiteral("article:") + QString::number(article.id);
}

ArticleSearchPage ArticleSearchPage::decode(const JSONObjectReader& json)
{
    ArticleSearchPage page;
    page.items = json.array(QStringLiteral("items"), &ArticleSearchResult::decode);
    page.page = json.int64(QStringLiteral("page"));
    page.hasMore = json.boolean(QStringLiteral("has_more"));
    return page;
}
