/*
 * Loads pages of the front page and distils them into tiles. fetchPosts gathers raw page bodies
 * and, after each one, has tiles() work through all of them again, because duplicate titles and
 * shared pictures can only be judged across pages. The first page must load and decode; later ones
 * only add to it. Network failures arrive as absent values and decoding failures as exceptions,
 * which fetchPosts turns into an absent result or the end of the paging.
 */
#include "UI/SignIn/ShowcaseFetch.h"

#include "Support/JSONReader.h"
#include "UI/SignIn/ShowcaseNetwork.h"

#include <QCoro/QCoroFuture>
#include <QHash>
#include <QSet>
#include <QUrlQuery>

namespace {

// One article as the service sends it. The texts and the feed id may be absent; tiles() decides
// what is usable.
struct ShowcaseItem {
    std::optional<QString> title;
    std::optional<QString> url;
    std::optional<QString> imageURL;
    std::optional<qint64> feedID;
    std::optional<QString> feedTitle;
    std::optional<QString> feedFavicon;
    // An article that does not say whether it is private counts as public.
    bool isPrivate = false;

    static ShowcaseItem decode(const JSONObjectReader& json)
    {
        return {
            .title = json.optionalString(QStringLiteral("title")),
            .url = json.optionalString(QStringLiteral("url")),
            .imageURL = json.optionalString(QStringLiteral("image_url")),
            .feedID = json.optionalInt64(QStringLiteral("feed_id")),
            .feedTitle = json.optionalString(QStringLiteral("feed_title")),
            .feedFavicon = json.optionalString(QStringLiteral("feed_favicon_url")),
            .isPrivate = json.optionalBoolean(QStringLiteral("is_private")).value_or(false),
        };
    }
};

// A feed that articles refer to by id; it fills in the name and favicon that an article does not
// carry itself.
struct ShowcaseFeed {
    qint64 id = 0;
    std::optional<QString> title;
    std::optional<QString> faviconURL;

    static ShowcaseFeed decode(const JSONObjectReader& json)
    {
        return {
            .id = json.int64(QStringLiteral("id")),
            .title = json.optionalString(QStringLiteral("title")),
            .faviconURL = json.optionalString(QStringLiteral("favicon_url")),
        };
    }
};

struct ShowcasePage {
    std::vector<ShowcaseItem> items;
    std::vector<ShowcaseFeed> feeds;
    std::optional<bool> hasMore;
    std::optional<QString> nextCursor;

    // Both lists may be absent and then count as empty. Throws when the body cannot be decoded.
    static ShowcasePage decode(const QByteArray& body)
    {
        const JSONObjectReader data = JSONObjectReader::fromBytes(body).object(QStringLiteral("data"));
        return {
            .items = data.arrayOrEmpty(QStringLiteral("items"), &ShowcaseItem::decode),
            .feeds = data.arrayOrEmpty(QStringLiteral("feeds"), &ShowcaseFeed::decode),
            .hasMore = data.optionalBoolean(QStringLiteral("has_more")),
            .nextCursor = data.optionalString(QStringLiteral("next_cursor")),
        };
    }
};

std::optional<QUrl> showcaseParsedURL(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() ? std::optional<QUrl>(url) : std::nullopt;
}

// The picture of an article, made absolute against the article's page where possible.
std::optional<QUrl> showcaseImageURL(const ShowcaseItem& item)
{
    if (!item.imageURL || item.imageURL->isEmpty())
        return std::nullopt;
    if (item.url) {
        if (const std::optional<QUrl> page = showcaseParsedURL(*item.url)) {
            const QUrl relative(*item.imageURL, QUrl::StrictMode);
            if (relative.isValid()) {
                // With a page at /news/today, "pic.jpg" becomes /news/pic.jpg; an absolute picture
                // address comes out as itself.
                const QUrl resolved = page->resolved(relative);
                if (resolved.isValid())
                    return resolved;
            }
        }
    }
    // Without a usable page address the picture's address is taken as it stands.
    return showcaseParsedURL(*item.imageURL);
}

// The address and query are taken by value because the coroutine's frame must keep them across the
// wait; the network is a reference and has to outlive it.
QCoro::Task<std::optional<QByteArray>> showcasePage(QUrl baseURL, ShowcaseNetwork& network,
    QList<QPair<QString, QString>> query)
{
    const QUrl url = ShowcaseFetch::pageURL(baseURL, query);
    if (!url.isValid())
        co_return std::nullopt;
    QFuture<std::optional<QByteArray>> loading = network.page(url);
    co_return co_await loading;
}

} // namespace

QUrl ShowcaseFetch::pageURL(const QUrl& baseURL, const QList<QPair<QString, QString>>& query)
{
    QUrl url = baseURL;
    QString path = url.path();
    // Base paths "/app" and "/app/" both lead to "/app/api/v1/public/front-page".
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + QStringLiteral("api/v1/public/front-page"));
    if (query.isEmpty()) {
        // This also drops a query that `baseURL` itself carried.
        url.setQuery(QString());
    } else {
        QUrlQuery items;
        // Encoded beforehand because QUrlQuery leaves a plus sign alone, and many servers read
        // that as a space: a cursor "a+b" is sent as "a%2Bb".
        for (const auto& [name, value] : query)
            items.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(name)), QString::fromLatin1(QUrl::toPercentEncoding(value)));
        url.setQuery(items.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    return url;
}

std::vector<ShowcaseTile> ShowcaseFetch::tiles(const std::vector<QByteArray>& pages)
{
    std::vector<ShowcaseItem> items;
    QHash<qint64, ShowcaseFeed> feeds;
    for (const QByteArray& body : pages) {
        ShowcasePage page = ShowcasePage::decode(body);
        for (ShowcaseFeed& feed : page.feeds) {
            // The first page to describe a feed wins over later ones.
            if (!feeds.contains(feed.id))
                feeds.insert(feed.id, std::move(feed));
        }
        std::move(page.items.begin(), page.items.end(), std::back_inserter(items));
    }

    // Points into `items`, which must therefore not grow or move once candidates exist.
    struct Candidate {
        const ShowcaseItem* item;
        QString title;
        std::optional<QUrl> image;
    };
    // Two passes are needed: the uses of a picture have to be counted over all candidates before
    // the first tile can decide whether to keep its own.
    std::vector<Candidate> candidates;
    QSet<QString> titles;
    QHash<QString, int> imageUses;
    for (const ShowcaseItem& item : items) {
        if (item.isPrivate || !item.title)
            continue;
        const QString title = item.title->trimmed();
        // " News " and "News" are the same title, and the first article with it is kept. Skipping
        // the repeat before its picture is counted matters: an article that appears on two pages
        // would otherwise make its own picture look shared.
        if (title.isEmpty() || titles.contains(title))
            continue;
        titles.insert(title);
        std::optional<QUrl> image = showcaseImageURL(item);
        if (image)
            ++imageUses[image->toString()];
        candidates.push_back({ &item, title, std::move(image) });
    }

    std::vector<ShowcaseTile> result;
    result.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        const ShowcaseItem& item = *candidate.item;
        // Asked with contains() first, since operator[] on a missing id would insert a blank feed.
        const ShowcaseFeed* feed = item.feedID && feeds.contains(*item.feedID) ? &feeds[*item.feedID] : nullptr;
        ShowcaseTile tile;
        tile.title = candidate.title;
        tile.feedTitle = item.feedTitle ? item.feedTitle : feed ? feed->title : std::nullopt;
        // A picture used by two different titles is dropped from both, not just from the second.
        if (candidate.image && imageUses.value(candidate.image->toString()) < 2)
            tile.imageURL = candidate.image;
        const QString favicon = item.feedFavicon ? *item.feedFavicon
            : feed && feed->faviconURL              ? *feed->faviconURL
                                                    : QString();
        // A favicon address that does not parse leaves the tile without one instead of failing the
        // list.
        tile.faviconURL = showcaseParsedURL(favicon);
        result.push_back(std::move(tile));
    }
    return result;
}

QCoro::Task<std::optional<std::vector<ShowcaseTile>>> ShowcaseFetch::fetchPosts(QUrl baseURL, ShowcaseNetwork& network)
{
    QCoro::Task<std::optional<QByteArray>> requestingFirst = showcasePage(baseURL, network, {});
    const std::optional<QByteArray> first = co_await requestingFirst;
    if (!first)
        co_return std::nullopt;
    std::vector<QByteArray> pages { *first };
    try {
        // Called only to see whether it throws. The loop condition below calls it outside a try
        // block, so every body in `pages` must be known to decode.
        tiles(pages);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }

    // The paging is bounded by the cursor pages; a page that repeats what came before (the
    // first "latest" page often repeats the default view) still leads to the next one.
    std::optional<QString> cursor;
    QSet<QString> seenCursors;
    int cursorPages = 0;
    // Counted anew from all pages, because a page adds fewer tiles than it has articles when
    // titles repeat.
    while (tiles(pages).size() < tileLimit) {
        QList<QPair<QString, QString>> query { { QStringLiteral("view"), QStringLiteral("latest") } };
        // The first "latest" request has no cursor; later ones carry the one from the page before.
        if (cursor)
            query.append({ QStringLiteral("cursor"), *cursor });
        QCoro::Task<std::optional<QByteArray>> requesting = showcasePage(baseURL, network, query);
        const std::optional<QByteArray> body = co_await requesting;
        if (!body)
            break;
        std::optional<ShowcasePage> page;
        try {
            page = ShowcasePage::decode(*body);
        } catch (const std::exception&) {
            break;
        }
        // Added only after it decoded, which keeps the loop condition from throwing.
        pages.push_back(*body);
        // A page that does not say whether more follow counts as the last.
        if (!page->hasMore.value_or(false) || !page->nextCursor || page->nextCursor->isEmpty())
            break;
        // A cursor seen before would only fetch the same pages again.
        if (cursorPages == cursorPageLimit || seenCursors.contains(*page->nextCursor))
            break;
        // With a limit of 5 there are at most seven requests: the default view, "latest" without a
        // cursor, and five with one.
        seenCursors.insert(*page->nextCursor);
        cursor = page->nextCursor;
        ++cursorPages;
    }

    std::vector<ShowcaseTile> selected;
    try {
        selected = tiles(pages);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    // Pages are taken whole, so the last can overshoot: 110 tiles and 30 new ones make 140, cut to
    // the first 120.
    if (selected.size() > tileLimit)
        selected.resize(tileLimit);
    co_return selected;
}
