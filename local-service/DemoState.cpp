/*
 * Looks up, creates and links the demo user's channels, feeds and articles in maps keyed by id,
 * with separate lists for the channel order. Reading goes from the owned and subscribed lists to
 * the channels, from their feedIDs to feeds and on to articles, so a listed id must exist in its
 * map. feedForUrl makes new feeds and fills them through addArticle and putArticle; addToChannel
 * links them. The origin and the generator must be set before feeds are made.
 */
#include "DemoState.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace {
// A new feed is made with this many articles, one a day back from now.
constexpr int newFeedArticles = 8;

// Serves const and non-const maps alike, as auto* takes its constness from the map. std::map does
// not move its entries, so the pointer holds until that entry is erased.
template <class Map>
auto* findIn(Map& map, qint64 id)
{
    const auto found = map.find(id);
    return found == map.end() ? nullptr : &found->second;
}

bool holds(const std::vector<qint64>& list, qint64 id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

// A stable number for a text, the same on every machine and in every run.
quint64 stableHash(const QString& text)
{
    // The first 8 digest bytes form the number, highest first. feedForUrl relies on it to give an
    // address the same topic each time.
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    quint64 value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | quint8(digest[i]);
    return value;
}

QString titleFromSlug(const QString& slug)
{
    // Skipping empty parts is what makes word[0] valid: "night--sky" gives two words and "Night
    // Sky".
    QStringList words = slug.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    for (QString& word : words)
        word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}
} // namespace

const StoredChannel* DemoState::channel(qint64 id) const
{
    return findIn(channels, id);
}

StoredChannel* DemoState::channel(qint64 id)
{
    return findIn(channels, id);
}

const StoredFeed* DemoState::feed(qint64 id) const
{
    return findIn(feeds, id);
}

const StoredArticle* DemoState::article(qint64 id) const
{
    return findIn(articles, id);
}

const StoredBookmark* DemoState::bookmark(const QString& slug) const
{
    const auto found = std::find_if(bookmarks.begin(), bookmarks.end(),
        [&](const auto& entry) { return entry.second.slug == slug; });
    return found == bookmarks.end() ? nullptr : &found->second;
}

bool DemoState::owns(qint64 channelID) const
{
    return holds(ownedChannelOrder, channelID);
}

bool DemoState::subscribes(qint64 channelID) const
{
    return holds(subscribedChannelOrder, channelID);
}

bool DemoState::canRead(qint64 channelID) const
{
    const StoredChannel* found = channel(channelID);
    // A subscription does not count here: a private channel is readable only when it is on the
    // owned list. An unknown id gives false.
    return found && (found->isPublic || owns(channelID));
}

std::vector<qint64> DemoState::userChannelIDs() const
{
    std::vector<qint64> ids = ownedChannelOrder;
    ids.insert(ids.end(), subscribedChannelOrder.begin(), subscribedChannelOrder.end());
    return ids;
}

// Keeps the first place of a feed: channels with feeds 3, 5 and 5, 8 give 3, 5, 8. at() throws
// when an order list names a channel that is gone, so deleteChannel has to clear both.
std::vector<qint64> DemoState::userFeedIDs() const
{
    std::vector<qint64> ids;
    for (const qint64 channelID : userChannelIDs()) {
        for (const qint64 feedID : channels.at(channelID).feedIDs) {
            if (!holds(ids, feedID))
                ids.push_back(feedID);
        }
    }
    return ids;
}

std::vector<qint64> DemoState::channelsHolding(qint64 feedID) const
{
    std::vector<qint64> ids;
    for (const qint64 channelID : userChannelIDs()) {
        if (holds(channels.at(channelID).feedIDs, feedID))
            ids.push_back(channelID);
    }
    return ids;
}

std::optional<qint64> DemoState::userFeedWithUrl(const QString& url) const
{
    for (const qint64 id : userFeedIDs()) {
        if (feeds.at(id).url == url)
            return id;
    }
    return std::nullopt;
}

std::vector<const StoredArticle*> DemoState::articlesOf(const std::vector<qint64>& feedIDs) const
{
    std::vector<const StoredArticle*> list;
    for (const auto& [id, article] : articles) {
        if (holds(feedIDs, article.feedID))
            list.push_back(&article);
    }
    std::sort(list.begin(), list.end(), &DemoState::newerFirst);
    return list;
}

bool DemoState::newerFirst(const StoredArticle* a, const StoredArticle* b)
{
    if (a->publishedAt != b->publishedAt)
        return a->publishedAt > b->publishedAt;
    // Equal times fall back to the higher id, so the order does not depend on how the list was
    // built.
    return a->id > b->id;
}

qint64 DemoState::newID()
{
    return m_nextID++;
}

QString DemoState::assetUrl(const QString& path) const
{
    return origin + QStringLiteral("/demo-assets/") + path;
}

QString DemoState::siteUrl(const QString& path) const
{
    return origin + QStringLiteral("/demo-site/") + path;
}

QString DemoState::articlePageUrl(const StoredFeed& feed, qint64 articleID, const QString& slug) const
{
    const QString path = QStringLiteral("/demo-site/") + feed.slug + QLatin1Char('/') + slug;
    if (publisherOrigins.empty())
        return origin + path;
    // The remainder of the id picks the origin: with 2 origins, article 12007 gets index 1. An
    // article keeps its address as long as the list stays the same.
    return publisherOrigins[size_t(articleID) % publisherOrigins.size()] + path;
}

void DemoState::spreadPublisherPages(std::vector<QString> origins)
{
    // Stored first, because articlePageUrl reads the new list in the loop below. Only addresses
    // under the service's own origin are rewritten.
    publisherOrigins = std::move(origins);
    const QString ownPages = siteUrl(QString());
    for (auto& [id, article] : articles) {
        if (article.url.startsWith(ownPages))
            article.url = articlePageUrl(feeds.at(article.feedID), id, article.slug);
    }
}

QString DemoState::slugOf(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    // KD form splits an accented letter into letter and mark. In "Café Noir!" the mark and the
    // space after it are one run and give one dash, and the dash from "!" is cut off: "cafe-noir".
    // A text without Latin letters or digits gives an empty slug, which createChannel and
    // feedForUrl replace with a fixed word.
    QString slug = text.normalized(QString::NormalizationForm_KD).toLower();
    slug.replace(separators, QStringLiteral("-"));
    while (slug.startsWith(QLatin1Char('-')))
        slug.remove(0, 1);
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return slug;
}

qint64 DemoState::createChannel(const QString& name, const std::optional<QString>& description, bool isPublic,
    const QDateTime& now)
{
    const qint64 id = newID();
    QString slug = slugOf(name);
    if (slug.isEmpty())
        slug = QStringLiteral("channel");
    // The id at the end keeps slugs apart when names repeat: two channels called News with ids
    // 10000 and 10001 become news-10000 and news-10001.
    channels.emplace(id, StoredChannel {
        .id = id,
        .slug = slug + QLatin1Char('-') + QString::number(id),
        .name = name,
        .description = description,
        .isPublic = isPublic,
        .ownerUsername = username,
        .subscriberCount = 0,
        .createdAt = now,
        .feedIDs = {},
    });
    ownedChannelOrder.push_back(id);
    return id;
}

void DemoState::deleteChannel(qint64 id)
{
    std::erase(ownedChannelOrder, id);
    channels.erase(id);
}

qint64 DemoState::feedForUrl(const QString& url, const QString& title, bool isPrivate, const QDateTime& now)
{
    // Addresses are compared as exact text. A known feed is returned as it is, and title and
    // isPrivate are then ignored.
    const auto known = std::find_if(feeds.begin(), feeds.end(), [&](const auto& entry) { return entry.second.url == url; });
    if (known != feeds.end())
        return known->first;

    // A feed on the demo site is named by its folder there; any other by its address.
    const QUrl address(url);
    const QStringList segments = address.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The path /demo-site/night-sky/feed.xml splits into three segments, of which segments[1] is
    // the folder night-sky. The size test guards that access.
    const bool onDemoSite = url.startsWith(siteUrl(QString())) && segments.size() >= 2;
    QString slug = onDemoSite ? slugOf(segments[1]) : slugOf(address.host() + QLatin1Char(' ') + address.path());
    if (slug.isEmpty())
        slug = QStringLiteral("feed");
    const QString base = slug;
    // Page and favicon addresses are built from the slug, so it must be unique among the feeds:
    // night-sky, then night-sky-2, night-sky-3, until one is free.
    for (int n = 2; std::any_of(feeds.begin(), feeds.end(), [&](const auto& entry) { return entry.second.slug == slug; }); ++n)
        slug = base + QLatin1Char('-') + QString::number(n);

    // The topic is picked by a remainder, so the generator must have at least one.
    const QStringList topics = generator.topics();
    const qint64 id = newID();
    StoredFeed& feed = feeds.emplace(id, StoredFeed {
        .id = id,
        .slug = slug,
        .title = !title.trimmed().isEmpty() ? title.trimmed() : onDemoSite ? titleFromSlug(slug) : address.host(),
        .url = url,
        .faviconUrl = assetUrl(QStringLiteral("favicons/%1.png").arg(slug)),
        .isPrivate = isPrivate,
        .isUnavailable = false,
        .isNewsletter = false,
        .topic = topics[int(stableHash(url) % quint64(topics.size()))],
        .authors = { titleFromSlug(slug) },
        .boilerplate = {},
    }).first->second;
    // Oldest first, so that numbers and ids rise with the date: the first article is 7 days and an
    // hour old, the last an hour.
    for (int day = newFeedArticles - 1; day >= 0; --day)
        addArticle(feed, now.addDays(-day).addSecs(-3600));
    return id;
}

void DemoState::addToChannel(qint64 feedID, qint64 channelID)
{
    StoredChannel* target = channel(channelID);
    if (target && !holds(target->feedIDs, feedID))
        target->feedIDs.push_back(feedID);
}

const StoredArticle& DemoState::addArticle(StoredFeed& feed, const QDateTime& publishedAt)
{
    // The counter moves in the feed passed in, so this must be the stored feed. With a copy, the
    // next call would use the number again and replace the article.
    return putArticle(feed, feed.nextArticleNumber++, publishedAt);
}

const StoredArticle& DemoState::putArticle(const StoredFeed& feed, int number, const QDateTime& publishedAt)
{
    // Feed 12 and number 7 give 12007. Numbers must stay below 1000, or the id runs into the next
    // feed's range: feed 12 with 1000 gives 13000.
    const qint64 id = feed.id * 1000 + number;
    QStringList images;
    if (feed.articlesHaveImages) {
        images = { assetUrl(QStringLiteral("images/a%1.png").arg(id)),
            assetUrl(QStringLiteral("images/a%1-2.png").arg(id)) };
    }
    const GeneratedArticle text = generator.article(feed.topic, quint64(feed.id) * 100003u + quint64(number), images);
    const QString slug = slugOf(text.title) + QLatin1Char('-') + QString::number(id);
    StoredArticle article {
        .id = id,
        .slug = slug,
        .feedID = feed.id,
        .title = text.title,
        .author = feed.authors.isEmpty() ? QString() : feed.authors[number % feed.authors.size()],
        .description = text.description,
        .html = text.html,
        .plainText = text.plainText,
        .paragraphs = text.paragraphs,
        .url = articlePageUrl(feed, id, slug),
        .imageUrl = images.isEmpty() ? std::nullopt : std::optional<QString>(images.first()),
        .publishedAt = publishedAt,
        .createdAt = publishedAt.addSecs(180),
        .forceFeedContent = feed.isNewsletter,
        .hasReaderContent = feed.articlesHaveReaderContent,
    };
    // Assigns over an article with the same id, so making a number again replaces it and adds no
    // second one.
    return articles.insert_or_assign(id, std::move(article)).first->second;
}
