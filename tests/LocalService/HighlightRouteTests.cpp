#include "ApiFixture.h"

#include "Networking/FeedItem.h"
#include "Networking/Highlight.h"

#include <set>

namespace {
CreateHighlight passage(qint64 itemID, const QString& quote)
{
    CreateHighlight body;
    body.itemID = itemID;
    body.quote = quote;
    body.prefix = QStringLiteral("before ");
    body.suffix = QStringLiteral(" after");
    body.sourceView = QStringLiteral("reader");
    body.note = QString();
    return body;
}
} // namespace

class HighlightApi : public ApiFixture {
protected:
    HighlightsPage list(const QString& query = QString())
    {
        return data<HighlightsPage>(apiGet(QStringLiteral("/highlights") + query));
    }
};

TEST_F(HighlightApi, ListsHighlightsNewestFirstByArticleBookmarkFeedOrRelation)
{
    const HighlightsPage all = list();
    EXPECT_EQ(idsOf(all.items), (std::vector<qint64> { 608, 607, 606, 605, 604, 603, 602, 601 }));
    EXPECT_EQ(all.nextCursor, 0);

    struct Case {
        QString query;
        std::vector<qint64> ids;
    };
    const Case cases[] {
        { QStringLiteral("?item_id=11034"), { 608 } },
        { QStringLiteral("?bookmark_slug=b-quiet-cartography-grids&item_id=11034"), { 607 } },
        { QStringLiteral("?feed_slug=lanternworks-journal"), { 608, 606 } },
        { QStringLiteral("?related_to=11034"), { 606 } },
        { QStringLiteral("?before=605"), { 604, 603, 602, 601 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(idsOf(list(c.query).items), c.ids);
    }

    const Highlight& onArticle = all.items[0];
    EXPECT_EQ(onArticle.slug, QStringLiteral("h7k2m"));
    EXPECT_EQ(onArticle.itemTitle, data<FeedItem>(apiGet(QStringLiteral("/feed-item?item_id=11034"))).title);
    const FeedItem article = data<FeedItem>(apiGet(QStringLiteral("/feed-item?item_id=11034")));
    EXPECT_TRUE(article.content->contains((onArticle.prefix + onArticle.quote + onArticle.suffix).toHtmlEscaped()))
        << "the reader finds the passage again in the article";
    EXPECT_FALSE(all.items[4].slug) << "a highlight may have no slug";
    EXPECT_EQ(all.items[1].bookmarkSlug, QStringLiteral("b-quiet-cartography-grids"));
    EXPECT_EQ(all.items[1].itemSlug, QStringLiteral("b-quiet-cartography-grids"));

    const auto feeds = data<std::vector<HighlightFeed>>(apiGet(QStringLiteral("/highlights/feeds")));
    ASSERT_EQ(feeds.size(), 5u);
    EXPECT_EQ(feeds[0].slug, QStringLiteral("lanternworks-journal"));
    EXPECT_EQ(feeds[0].count, 2);
    expectError(apiGet(QStringLiteral("/highlights?related_to=5")), 404, QStringLiteral("not_found"));
}

TEST_F(HighlightApi, CreatePagesEditAndDelete)
{
    std::set<QString> slugs;
    for (int n = 0; n < 15; ++n) {
        const auto response = call("POST", QStringLiteral("/highlights"), encoded(passage(12030, QStringLiteral("passage %1").arg(n))));
        ASSERT_EQ(response.status, 201) << response.body.constData();
        slugs.insert(data<CreatedHighlight>(response).slug);
    }
    EXPECT_EQ(slugs.size(), 15u);

    const HighlightsPage first = list();
    EXPECT_EQ(first.items.size(), 20u);
    EXPECT_EQ(first.items[0].quote, QStringLiteral("passage 14"));
    ASSERT_NE(first.nextCursor, 0);
    const HighlightsPage second = list(QStringLiteral("?before=%1").arg(first.nextCursor));
    EXPECT_EQ(idsOf(second.items), (std::vector<qint64> { 603, 602, 601 }));
    EXPECT_EQ(second.nextCursor, 0);

    CreateHighlight onBookmark = passage(0, QStringLiteral("saved words"));
    onBookmark.bookmarkSlug = QStringLiteral("b-pantry-notes-rye");
    const CreatedHighlight created = data<CreatedHighlight>(call("POST", QStringLiteral("/highlights"), encoded(onBookmark)));
    const HighlightsPage ofBookmark = list(QStringLiteral("?bookmark_slug=b-pantry-notes-rye"));
    ASSERT_EQ(ofBookmark.items.size(), 2u);
    EXPECT_EQ(ofBookmark.items[0].id, created.id);

    // Addressed by slug, or by id when there is none.
    for (const QString& key : { created.slug, QStringLiteral("604") }) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(call("PATCH", QStringLiteral("/highlights/") + key, QJsonObject { { QStringLiteral("note"), QStringLiteral("Noted.") } }).status, 200);
        EXPECT_EQ(call("DELETE", QStringLiteral("/highlights/") + key).status, 200);
        expectError(call("DELETE", QStringLiteral("/highlights/") + key), 404, QStringLiteral("not_found"));
    }
    EXPECT_EQ(list(QStringLiteral("?item_id=11033")).items.front().note, QString());
    ASSERT_EQ(call("PATCH", QStringLiteral("/highlights/h9p4q"), QJsonObject { { QStringLiteral("note"), QStringLiteral("Noted.") } }).status, 200);
    EXPECT_EQ(list(QStringLiteral("?item_id=11033")).items.front().note, QStringLiteral("Noted."));
}

TEST_F(HighlightApi, RefusesHighlightsOfNothing)
{
    CreateHighlight web = passage(11034, QStringLiteral("x"));
    web.sourceView = QStringLiteral("print");
    CreateHighlight unknownBookmark = passage(0, QStringLiteral("x"));
    unknownBookmark.bookmarkSlug = QStringLiteral("b-nothing");
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        QString code;
    };
    const Case cases[] {
        { "blank quote", encoded(passage(11034, QStringLiteral("  "))), 422, QStringLiteral("quote_required") },
        { "unknown view", encoded(web), 422, QStringLiteral("invalid_source_view") },
        { "unknown article", encoded(passage(77, QStringLiteral("x"))), 404, QStringLiteral("not_found") },
        { "unknown bookmark", encoded(unknownBookmark), 404, QStringLiteral("not_found") },
        { "no note", R"({"item_id": 11034, "quote": "x", "prefix": "", "suffix": "", "source_view": "web"})", 400, QStringLiteral("bad_request") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectError(call("POST", QStringLiteral("/highlights"), c.body), c.status, c.code);
    }
    EXPECT_EQ(list().items.size(), 8u);
}
