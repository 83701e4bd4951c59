#pragma once

#include "ArticleGenerator.h"
#include "OutlineFolder.h"
#include "StoredAccount.h"
#include "StoredArticle.h"
#include "StoredBookmark.h"
#include "StoredChannel.h"
#include "StoredFeed.h"
#include "StoredHighlight.h"
#include "StoredImport.h"
#include "StoredSavedSearch.h"
#include "StoredSender.h"

#include <QJsonObject>
#include <map>
#include <optional>
#include <set>
#include <vector>

// Everything the service holds for the demo user, in memory, with the lookups and changes that
// several groups of routes share. Not locked itself: DemoStore hands it out under its lock.
class DemoState {
public:
    // "http://127.0.0.1:PORT": the base of every address the service hands out.
    QString origin;
    // Where the demo articles' publisher pages are served: the origin unless more are given
    // (spreadPublisherPages).
    std::vector<QString> publisherOrigins;
    // The demo user's username, the owner of their own channels.
    QString username;
    ArticleGenerator generator;

    std::map<qint64, StoredChannel> channels;
    // The person's own channels and the channels they subscribe to, each in their order.
    std::vector<qint64> ownedChannelOrder;
    std::vector<qint64> subscribedChannelOrder;
    std::map<qint64, StoredFeed> feeds;
    std::map<qint64, StoredArticle> articles;
    std::set<qint64> readArticleIDs;
    std::map<qint64, StoredBookmark> bookmarks;
    std::map<qint64, StoredHighlight> highlights;
    std::map<qint64, StoredSavedSearch> savedSearches;
    std::vector<qint64> savedSearchOrder;
    QString newsletterAddress;
    qint64 newsletterChannelID = 0;
    std::map<qint64, StoredSender> senders;
    std::vector<StoredAccount> accounts;
    // What a newly connected account lists at its provider.
    std::vector<OutlineFolder> providerFolders;
    std::map<QString, StoredImport> imports;
    // The bare record of GET /feeds/privacy-patterns.
    QJsonObject privacyPatterns;
    // When a feed refresh last brought a new article.
    std::optional<QDateTime> lastRefreshArticleAt;

    const StoredChannel* channel(qint64 id) const;
    StoredChannel* channel(qint64 id);
    const StoredFeed* feed(qint64 id) const;
    const StoredArticle* article(qint64 id) const;
    const StoredBookmark* bookmark(const QString& slug) const;
    bool owns(qint64 channelID) const;
    bool subscribes(qint64 channelID) const;
    // Own channels and public ones; the person may read their articles.
    bool canRead(qint64 channelID) const;
    // Own channels, then subscribed ones.
    std::vector<qint64> userChannelIDs() const;
    // The feeds of the person's channels in channel order, each once.
    std::vector<qint64> userFeedIDs() const;
    // The person's channels that hold the feed.
    std::vector<qint64> channelsHolding(qint64 feedID) const;
    // The feed of that address the person follows, if any.
    std::optional<qint64> userFeedWithUrl(const QString& url) const;
    // The articles of these feeds, newest first.
    std::vector<const StoredArticle*> articlesOf(const std::vector<qint64>& feedIDs) const;
    // Newest first: by publication time, then by id.
    static bool newerFirst(const StoredArticle* a, const StoredArticle* b);

    qint64 newID();
    QString assetUrl(const QString& path) const;
    QString siteUrl(const QString& path) const;
    // The address of the page of the feed's article of that id and slug.
    QString articlePageUrl(const StoredFeed& feed, qint64 articleID, const QString& slug) const;
    // Lower case letters and digits joined by "-", for slugs made from names.
    static QString slugOf(const QString& text);

    qint64 createChannel(const QString& name, const std::optional<QString>& description, bool isPublic,
        const QDateTime& now);
    // An own channel: removed with its place in the order; subscriptions and saved searches
    // that named it keep their ids.
    void deleteChannel(qint64 id);
    // The feed of that address, known or new; a new feed gets a few articles of a topic chosen
    // from its address. Nothing is fetched.
    qint64 feedForUrl(const QString& url, const QString& title, bool isPrivate, const QDateTime& now);
    // Adds the feed at the end of the channel, unless it is there.
    void addToChannel(qint64 feedID, qint64 channelID);
    // A new article of the feed, numbered after its last one.
    const StoredArticle& addArticle(StoredFeed& feed, const QDateTime& publishedAt);
    // The feed's article of that number, made up from its topic: the same feed and number
    // always give the same text.
    const StoredArticle& putArticle(const StoredFeed& feed, int number, const QDateTime& publishedAt);
    // Serves the articles' pages, those there now and those to come, under these origins, each
    // article's under the one its id picks, in turn.
    void spreadPublisherPages(std::vector<QString> origins);

private:
    // The state file keeps the counter, so that ids stay unique across runs.
    friend class StateJson;
    qint64 m_nextID = 10000;
};
