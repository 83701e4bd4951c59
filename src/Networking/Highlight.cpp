/*
 * Carries highlights between the program, the readers' scripts and the service. A selection is
 * captured with its surrounding text, a creation body adds where it came from and the note, and
 * the answer names the new highlight. Saved highlights come back in pages, can be written out
 * again under the same keys, and can build their own web link.
 */
#include "Networking/Highlight.h"

#include "Support/AppConfig.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

namespace {
// Every character but the unreserved ones percent-encoded, so that a slug stays one path
// segment and a value cannot start another fragment parameter.
QString linkComponent(const QString& text)
{
    // The encoded form is plain ASCII, so the Latin-1 conversion loses nothing. A "/" becomes
    // "%2F" and an "&" becomes "%26".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
}

// Keys read with the optional calls may be absent; a missing one among the others, such as the
// note or the item slug, fails the highlight.
Highlight Highlight::decode(const JSONObjectReader& json)
{
    Highlight highlight;
    highlight.bookmarkSlug = json.optionalString(QStringLiteral("bookmark_slug"));
    highlight.createdAt = json.optionalDate(QStringLiteral("created_at"));
    highlight.id = json.int64(QStringLiteral("id"));
    highlight.slug = json.optionalString(QStringLiteral("slug"));
    highlight.quote = json.string(QStringLiteral("quote"));
    highlight.note = json.string(QStringLiteral("note"));
    highlight.prefix = json.string(QStringLiteral("prefix"));
    highlight.suffix = json.string(QStringLiteral("suffix"));
    highlight.itemID = json.int64(QStringLiteral("item_id"));
    highlight.itemSlug = json.string(QStringLiteral("item_slug"));
    highlight.itemTitle = json.string(QStringLiteral("item_title"));
    highlight.feedTitle = json.optionalString(QStringLiteral("feed_title"));
    highlight.quoteDisplay = json.optionalString(QStringLiteral("quote_display"));
    highlight.quoteMarkdown = json.optionalString(QStringLiteral("quote_markdown"));
    highlight.feedFaviconURL = json.optionalString(QStringLiteral("feed_favicon_url"));
    highlight.imageURL = json.optionalString(QStringLiteral("image_url"));
    highlight.itemURL = json.optionalString(QStringLiteral("item_url"));
    highlight.publishedAt = json.optionalDate(QStringLiteral("published_at"));
    highlight.sourceView = json.string(QStringLiteral("source_view"));
    return highlight;
}

// Writes the same keys that decode reads. A field added to one must be added to the other, or it
// is lost when a highlight is stored and read back.
void Highlight::encode(JSONObjectWriter& json) const
{
    json.addOptional(QStringLiteral("bookmark_slug"), bookmarkSlug);
    json.addOptional(QStringLiteral("created_at"), createdAt);
    json.add(QStringLiteral("id"), id);
    json.addOptional(QStringLiteral("slug"), slug);
    json.add(QStringLiteral("quote"), quote);
    json.add(QStringLiteral("note"), note);
    json.add(QStringLiteral("prefix"), prefix);
    json.add(QStringLiteral("suffix"), suffix);
    json.add(QStringLiteral("item_id"), itemID);
    json.add(QStringLiteral("item_slug"), itemSlug);
    json.add(QStringLiteral("item_title"), itemTitle);
    json.addOptional(QStringLiteral("feed_title"), feedTitle);
    json.addOptional(QStringLiteral("quote_display"), quoteDisplay);
    json.addOptional(QStringLiteral("quote_markdown"), quoteMarkdown);
    json.addOptional(QStringLiteral("feed_favicon_url"), feedFaviconURL);
    json.addOptional(QStringLiteral("image_url"), imageURL);
    json.addOptional(QStringLiteral("item_url"), itemURL);
    json.addOptional(QStringLiteral("published_at"), publishedAt);
    json.add(QStringLiteral("source_view"), sourceView);
}

std::optional<QUrl> Highlight::link() const
{
    // The link is built on the configured origin, so without a usable host there is none.
    QUrl url = AppConfig::webOrigin();
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // A bookmark slug takes precedence over the item slug. Tolerant mode keeps the escapes made by
    // linkComponent; setPath's default mode would take "%2F" as literal text and encode its
    // percent sign again, giving "%252F".
    url.setPath(bookmarkSlug ? QStringLiteral("/bookmarks/") + linkComponent(*bookmarkSlug)
                             : QStringLiteral("/front/p/") + linkComponent(itemSlug),
        QUrl::TolerantMode);
    url.setQuery(QStringLiteral("from=highlights"), QUrl::TolerantMode);
    // The numeric id stands in for an absent slug: id 42 selected in "reader" gives
    // "highlight=42&view=reader". The "&" between the parameters is added after encoding, so it
    // remains a separator.
    url.setFragment(QStringLiteral("highlight=") + linkComponent(slug.value_or(QString::number(id)))
        + QStringLiteral("&view=") + linkComponent(sourceView),
        QUrl::TolerantMode);
    return url;
}

// The quote and the text on both sides of it are required; the display and Markdown forms are
// extras that may be absent.
HighlightSelection HighlightSelection::decode(const JSONObjectReader& json)
{
    HighlightSelection selection;
    selection.quote = json.string(QStringLiteral("quote"));
    selection.quoteDisplay = json.optionalString(QStringLiteral("quote_display"));
    selection.quoteMarkdown = json.optionalString(QStringLiteral("quote_markdown"));
    selection.prefix = json.string(QStringLiteral("prefix"));
    selection.suffix = json.string(QStringLiteral("suffix"));
    return selection;
}

void HighlightSelection::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("quote"), quote);
    json.addOptional(QStringLiteral("quote_display"), quoteDisplay);
    json.addOptional(QStringLiteral("quote_markdown"), quoteMarkdown);
    json.add(QStringLiteral("prefix"), prefix);
    json.add(QStringLiteral("suffix"), suffix);
}

// The item id is written even for a bookmark's passage, where it is 0 and the bookmark slug
// identifies the source.
void CreateHighlight::encode(JSONObjectWriter& json) const
{
    json.addOptional(QStringLiteral("bookmark_slug"), bookmarkSlug);
    json.add(QStringLiteral("item_id"), itemID);
    json.add(QStringLiteral("quote"), quote);
    json.addOptional(QStringLiteral("quote_display"), quoteDisplay);
    json.addOptional(QStringLiteral("quote_markdown"), quoteMarkdown);
    json.add(QStringLiteral("prefix"), prefix);
    json.add(QStringLiteral("suffix"), suffix);
    json.add(QStringLiteral("source_view"), sourceView);
    json.add(QStringLiteral("note"), note);
}

CreatedHighlight CreatedHighlight::decode(const JSONObjectReader& json)
{
    // Filled in declared order, id then slug. The slug is required here, though a listed highlight
    // may lack one.
    return { json.int64(QStringLiteral("id")), json.string(QStringLiteral("slug")) };
}

HighlightFeed HighlightFeed::decode(const JSONObjectReader& json)
{
    HighlightFeed feed;
    feed.id = json.int64(QStringLiteral("id"));
    feed.slug = json.string(QStringLiteral("slug"));
    feed.title = json.string(QStringLiteral("title"));
    // The key is "highlight_count", unlike the field's shorter name.
    feed.count = json.int64(QStringLiteral("highlight_count"));
    feed.faviconURL = json.optionalString(QStringLiteral("favicon_url"));
    return feed;
}

HighlightsPage HighlightsPage::decode(const JSONObjectReader& json)
{
    // Both keys are required, so the last page must state its cursor of 0 outright; leaving it out
    // is a decoding failure, not the end of paging.
    return { json.array(QStringLiteral("items"), &Highlight::decode), json.int64(QStringLiteral("next_cursor")) };
}
