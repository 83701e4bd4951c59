/*
 * Searches articles, highlights and bookmarks through the service. Most requests are built from
 * ArticleSearchFilters, so the client's parameters are tested along with the service's answers:
 * search() returns the raw response, results() decodes one page and allResults() gathers the pages
 * up to a limit. A few requests are written out by hand where a test needs values or omissions
 * that the filters would not produce.
 */
#include "ApiFixture.h"

#include "Networking/ArticleSearchFilters.h"
#include "Networking/ArticleSearchResult.h"
#include "Networking/Bookmark.h"

#include <QDateTime>
#include <QUrlQuery>
#include <algorithm>
#include <set>

class SearchApi : public ApiFixture {
protected:
    // A search as the client asks for it.
    LoopbackHttp::Response search(const QString& text, qint64 page, const ArticleSearchFilters& filters)
    {
        // Parameters without a value are left out of the query. The others are encoded before they
        // are added, so that an & or + in the search text stays part of the value.
        QUrlQuery query;
        for (const auto& [name, value] : filters.parameters(text, page, QDateTime::currentDateTimeUtc())) {
            if (value)
                query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(*value)));
        }
        return apiGet(QStringLiteral("/search?") + query.query(QUrl::FullyEncoded));
    }

    // Meant for searches that succeed; tests that expect an error call search() and look at the
    // response itself.
    ArticleSearchPage results(const QString& text, qint64 page = 1, const ArticleSearchFilters& filters = {})
    {
        return data<ArticleSearchPage>(search(text, page, filters));
    }

    // The hits of every page.
    std::vector<ArticleSearchResult> allResults(const QString& text, const ArticleSearchFilters& filters = {})
    {
        std::vector<ArticleSearchResult> hits;
        // Stops at the last page, or after thirty pages if hasMore stays true. At 20 hits a page
        // that covers 600 hits, and later ones would not be returned.
        for (qint64 page = 1; page <= 30; ++page) {
            const ArticleSearchPage next = results(text, page, filters);
            hits.insert(hits.end(), next.items.begin(), next.items.end());
            if (!next.hasMore)
                break;
        }
        return hits;
    }
};

TEST_F(SearchApi, FindsArticlesPageByPageWithTheMatchesMarked)
{
    // The blanks and the lower case are part of the test: this must find the same articles as the
    // trimmed word used for page two.
    const ArticleSearchPage first = results(QStringLiteral("  tidewater "));
    EXPECT_EQ(first.page, 1);
    EXPECT_EQ(first.items.size(), 20u);
    EXPECT_TRUE(first.hasMore);
    const ArticleSearchPage second = results(QStringLiteral("tidewater"), 2);
    EXPECT_EQ(second.items.size(), 10u) << "the thirty articles of the feed whose name matches";
    EXPECT_FALSE(second.hasMore);

    std::set<QString> keys;
    for (const auto* page : { &first, &second }) {
        for (const ArticleSearchResult& hit : page->items) {
            keys.insert(hit.key());
            EXPECT_EQ(hit.article.feedID, 12);
            // The mark keeps the title's own capital letter although the query was written in
            // lower case.
            EXPECT_EQ(hit.feedTitleHighlight, QStringLiteral("<mark>Tidewater</mark> Ledger"));
            EXPECT_FALSE(hit.snippet.isEmpty());
            EXPECT_TRUE(hit.author);
        }
    }
    // Twenty and ten hits give thirty different keys only if no hit appears on both pages.
    EXPECT_EQ(keys.size(), 30u);
    EXPECT_TRUE(results(QString()).items.empty()) << "an empty query finds nothing";
}

TEST_F(SearchApi, FiltersNarrowTheSearchAndSortOrdersIt)
{
    ArticleSearchFilters library;
    library.scope = QStringLiteral("library");
    EXPECT_EQ(results(QStringLiteral("Cosima")).items.size(), 20u) << "an author of someone else's feed";
    // The same word finds nothing in the library scope, so the default scope reaches beyond the
    // user's own feeds.
    EXPECT_TRUE(results(QStringLiteral("Cosima"), 1, library).items.empty());

    ArticleSearchFilters newest;
    newest.sort = QStringLiteral("newest");
    newest.feedID = 20;
    const ArticleSearchPage page = results(QStringLiteral("the"), 1, newest);
    // Needed because the two checks below would also pass on an empty page.
    ASSERT_FALSE(page.items.empty());
    EXPECT_TRUE(std::all_of(page.items.begin(), page.items.end(), [](const ArticleSearchResult& hit) { return hit.article.feedID == 20; }));
    // The comparison puts later dates first. Articles with equal times still count as sorted,
    // since neither precedes the other.
    EXPECT_TRUE(std::is_sorted(page.items.begin(), page.items.end(), [](const ArticleSearchResult& a, const ArticleSearchResult& b) {
        return *a.article.publishedAt > *b.article.publishedAt;
    }));

    ArticleSearchFilters lastWeek;
    lastWeek.days = 7;
    lastWeek.channelID = 101;
    const ArticleSearchPage recent = results(QStringLiteral("the"), 1, lastWeek);
    // One day more than the filter's seven, so an article right at the edge does not fail the test
    // because of rounding or the time the request takes.
    const QDateTime weekAgo = QDateTime::currentDateTimeUtc().addDays(-8);
    EXPECT_TRUE(std::all_of(recent.items.begin(), recent.items.end(), [&](const ArticleSearchResult& hit) { return *hit.article.publishedAt > weekAgo; }));

    ArticleSearchFilters unknownFeed;
    unknownFeed.feedID = 999;
    // A feed that does not exist is an error and not an empty result.
    expectError(search(QStringLiteral("the"), 1, unknownFeed), 404, QStringLiteral("not_found"));
    // Written by hand to send a scope and a date that the service must refuse as malformed.
    expectError(apiGet(QStringLiteral("/search?q=the&scope=everything")), 400, QStringLiteral("bad_request"));
    expectError(apiGet(QStringLiteral("/search?q=the&after=last-week")), 400, QStringLiteral("bad_request"));
}

TEST_F(SearchApi, FindsHighlightsAndBookmarksWhenAsked)
{
    // Goes through all pages, since the highlight may rank behind many articles.
    const std::vector<ArticleSearchResult> withHighlights = allResults(QStringLiteral("canal walk"));
    const auto highlightHit = std::find_if(withHighlights.begin(), withHighlights.end(),
        [](const ArticleSearchResult& hit) { return hit.key() == QLatin1String("highlight:601"); });
    ASSERT_NE(highlightHit, withHighlights.end()) << "the filters ask for highlights by default";
    // A highlight's hit carries the article it was made in, not an article of its own.
    EXPECT_EQ(highlightHit->article.id, highlightHit->highlight->itemID);
    EXPECT_EQ(highlightHit->noteSnippet, QStringLiteral("Look for these on the <mark>canal</mark> <mark>walk</mark>."));

    const Bookmark bookmark = data<Bookmark>(apiGet(QStringLiteral("/bookmarks/b-lowtide-ferries")));
    // Takes the search word from the bookmark's current title, so the test does not repeat the
    // demo text.
    const QString word = bookmark.title.split(QLatin1Char(' ')).last();
    const std::vector<ArticleSearchResult> found = allResults(word);
    const auto bookmarkHit = std::find_if(found.begin(), found.end(),
        [](const ArticleSearchResult& hit) { return hit.bookmark && hit.bookmark->slug == QLatin1String("b-lowtide-ferries"); });
    ASSERT_NE(bookmarkHit, found.end()) << word.toStdString();
    EXPECT_EQ(bookmarkHit->key(), QStringLiteral("bookmark:504"));
    EXPECT_EQ(bookmarkHit->article.title, bookmark.title);

    // The same word is searched again within a channel, so only the filter can account for the
    // missing bookmark.
    ArticleSearchFilters inChannel;
    inChannel.channelID = 101;
    const std::vector<ArticleSearchResult> narrowed = allResults(word, inChannel);
    EXPECT_TRUE(std::none_of(narrowed.begin(), narrowed.end(), [](const ArticleSearchResult& hit) { return hit.bookmark || hit.highlight; }))
        << "bookmarks and highlights belong to no channel";
    // Bypasses the filters, which would add the parameter asking for highlights.
    const auto plain = data<ArticleSearchPage>(apiGet(QStringLiteral("/search?q=canal%20walk")));
    EXPECT_TRUE(std::none_of(plain.items.begin(), plain.items.end(), [](const ArticleSearchResult& hit) { return hit.highlight.has_value(); }))
        << "without include_highlights";
}
