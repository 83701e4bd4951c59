#pragma once

#include <QJsonObject>
#include <functional>

class DemoState;
struct ArticlePage;
struct StoredArticle;
struct StoredBookmark;
struct StoredChannel;
struct StoredFeed;
struct StoredHighlight;

// The service's JSON form of the records that several routes answer with, with the keys the
// client reads. Dates are written as internet date-times in UTC.
class RecordJson {
public:
    explicit RecordJson(const DemoState& state);

    static QString date(const QDateTime& date);

    // As seen by the demo user: "is_owner" and "is_subscribed" are theirs.
    QJsonObject channel(const StoredChannel& channel) const;
    // The channel with "feed_count" and "feed_favicons", as channel search and the front page
    // show it.
    QJsonObject channelCard(const StoredChannel& channel) const;
    // The feed as a member of `channelID`.
    QJsonObject feed(const StoredFeed& feed, qint64 channelID) const;
    // With its feed's title, icon and address and its paging cursor.
    QJsonObject article(const StoredArticle& article) const;
    // The page with the ids of its articles the person has read; `decorate` may add keys to
    // each article.
    QJsonObject articlePage(const ArticlePage& page,
        const std::function<void(const StoredArticle&, QJsonObject&)>& decorate = {}) const;
    QJsonObject bookmark(const StoredBookmark& bookmark) const;
    // The bookmark in the keys of an article, as search hits carry it.
    QJsonObject bookmarkAsArticle(const StoredBookmark& bookmark) const;
    // With the title, slug, address and image of the article or bookmark it was marked on.
    QJsonObject highlight(const StoredHighlight& highlight) const;

private:
    const DemoState& m_state;
};
