/*
 * Serves a complete HTML page for each stored article. addTo registers the route; for a request
 * the handler finds the article by its two slugs, fills a page template with the article and the
 * feed's boilerplate from blocks, and answers 404 when nothing matches. The handler captures this
 * and the object refers to the store, so both have to live as long as the route is in use.
 */
#include "DemoSiteRoutes.h"

#include "DemoStore.h"
#include "Router.h"

#include <QJsonArray>
#include <algorithm>

namespace {
// The blocks of one side of the page, each in the element its shape names.
QString blocks(const QJsonArray& boilerplate, const QString& side)
{
    static const QStringList elements { QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("h3") };
    QString html;
    for (const QJsonValue& value : boilerplate) {
        const QJsonObject block = value.toObject();
        if (block.value(QStringLiteral("side")).toString() != side)
            continue;
        const QString shape = block.value(QStringLiteral("shape")).toString();
        // The shape goes into the tag unescaped, so only names on the list get there; a missing or
        // unknown shape becomes a paragraph.
        const QString element = elements.contains(shape) ? shape : QStringLiteral("p");
        html += QStringLiteral("<%1>%2</%1>").arg(element, block.value(QStringLiteral("text")).toString().toHtmlEscaped());
    }
    return html;
}
} // namespace

DemoSiteRoutes::DemoSiteRoutes(const DemoStore& store)
    : m_store(store)
{
}

void DemoSiteRoutes::addTo(Router& router)
{
    router.add(QStringLiteral("GET"), QStringLiteral("/demo-site/*/*"), [this](const ServiceRequest& request) {
        const QString feedSlug = request.pathSegment(1);
        const QString articleSlug = request.pathSegment(2);
        // The whole page is built inside the read, because article and feed are references into
        // the state and must not be used after it.
        return m_store.read([&](const DemoState& state) {
            const auto found = std::find_if(state.articles.begin(), state.articles.end(), [&](const auto& entry) {
                // Both slugs must match, so an article asked for under another feed's folder gives
                // 404.
                return entry.second.slug == articleSlug && state.feeds.at(entry.second.feedID).slug == feedSlug;
            });
            if (found == state.articles.end())
                return ServiceReply::html(404, QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                                              "<title>Not found</title></head><body><h1>Not found</h1></body></html>\n"));
            const StoredArticle& article = found->second;
            const StoredFeed& feed = state.feeds.at(article.feedID);
            // One arg call fills all eight places in a single pass; chained calls would also
            // replace a "%2" that stands in an article's text. The article's html goes in as
            // markup, titles and author are escaped.
            const QString page = QStringLiteral(
                "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1 · %2</title>"
                "<meta name=\"author\" content=\"%3\">"
                "<style>body{font-family:serif;max-width:40em;margin:2em auto;padding:0 1em;line-height:1.5}"
                "img{max-width:100%}header,footer{font-family:sans-serif;color:#555}</style></head>"
                "<body><header><p>%2</p>%4</header>"
                "<main><article><h1>%1</h1><p class=\"byline\">By %3 · <time datetime=\"%5\">%6</time></p>%7</article></main>"
                "<footer>%8</footer></body></html>\n")
                                     .arg(article.title.toHtmlEscaped(), feed.title.toHtmlEscaped(), article.author.toHtmlEscaped(),
                                         blocks(feed.boilerplate, QStringLiteral("start")),
                                         article.publishedAt.toString(Qt::ISODate),
                                         article.publishedAt.toString(QStringLiteral("d MMMM yyyy")), article.html,
                                         blocks(feed.boilerplate, QStringLiteral("end")));
            return ServiceReply::html(200, page);
        });
    });
}
