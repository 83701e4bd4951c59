/*
 * Builds the whole starting DemoState from a folder of JSON files. load creates an empty state and
 * passes it through one step after another, ordered so that each can look up what earlier ones
 * stored: feeds with their generated articles, channels, bookmarks, highlights, saved searches,
 * newsletters and accounts. The local Fields class reads and checks members, and a bad one ends
 * the load with a DemoDataError. Ages in the files are counted back from the now given to load, so
 * they look the same at each start.
 */
#include "DemoStateLoader.h"

#include "DemoData.h"
#include "DemoFile.h"
#include "DemoState.h"
#include "SeededRandom.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

namespace {
// Around a highlight's quote, this much of the paragraph is kept as prefix and suffix.
constexpr qsizetype contextLength = 40;

// The members of one object of a demo file; a member of the wrong type throws DemoDataError
// naming the file and the key.
class Fields {
public:
    // toObject gives an empty object for anything else, so the check is made on the value itself.
    // m_context is set by then, and the error can name the place.
    Fields(const QJsonValue& value, QString context)
        : m_object(value.toObject())
        , m_context(std::move(context))
    {
        if (!value.isObject())
            fail(QString(), "an object");
    }

    // An explicit null counts as present, so an optional member has to be left out of the file:
    // with null, optionalText would call text and throw.
    bool has(const char* key) const { return !m_object.value(QLatin1String(key)).isUndefined(); }

    qint64 integer(const char* key) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isDouble())
            fail(key, "a number");
        return value.toInteger();
    }

    qint64 integer(const char* key, qint64 fallback) const { return has(key) ? integer(key) : fallback; }

    QString text(const char* key) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (!value.isString())
            fail(key, "a text");
        return value.toString();
    }

    std::optional<QString> optionalText(const char* key) const
    {
        return has(key) ? std::optional<QString>(text(key)) : std::nullopt;
    }

    bool flag(const char* key, bool fallback) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return fallback;
        if (!value.isBool())
            fail(key, "true or false");
        return value.toBool();
    }

    // A missing list reads as an empty one, while a member of another type throws. integers and
    // entries build on this, so a list may be left out.
    QJsonArray array(const char* key) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return {};
        if (!value.isArray())
            fail(key, "a list");
        return value.toArray();
    }

    std::vector<qint64> integers(const char* key) const
    {
        std::vector<qint64> list;
        for (const QJsonValue& value : array(key)) {
            if (!value.isDouble())
                fail(key, "a list of numbers");
            list.push_back(value.toInteger());
        }
        return list;
    }

    QJsonObject object() const { return m_object; }
    const QString& context() const { return m_context; }

    // Joins context, key and expectation into messages such as "feeds.feeds[2].slug must be a
    // text"; an empty key means the object itself. It never returns, so callers can use the value
    // after the check.
    [[noreturn]] void fail(const QString& key, const char* expected) const
    {
        throw DemoDataError(m_context.toStdString() + (key.isEmpty() ? std::string() : "." + key.toStdString())
            + " must be " + expected);
    }

private:
    QJsonObject m_object;
    QString m_context;
};

// Pairs each element with its place for messages: the third element of "feeds" in the context
// feeds is feeds.feeds[2]. Nested calls pass the outer context on, which gives
// connected-accounts.accounts[0].folders[1]. The elements are copied, so the file object may be a
// temporary.
std::vector<Fields> entries(const QJsonObject& file, const char* key, const QString& context)
{
    std::vector<Fields> list;
    const QJsonArray array = Fields(file, context).array(key);
    for (qsizetype i = 0; i < array.size(); ++i)
        list.emplace_back(array[i], QStringLiteral("%1.%2[%3]").arg(context, QLatin1String(key)).arg(i));
    return list;
}

// One sentence of a paragraph with the text around it.
struct Passage {
    QString quote;
    QString prefix;
    QString suffix;
};

// Finds the quote by paragraph and sentence number, both counted from 0, and cuts its surroundings
// from that paragraph only. A number out of range throws, which also covers a text without
// paragraphs.
Passage passage(const QStringList& paragraphs, const Fields& fields)
{
    const qint64 p = fields.integer("paragraph");
    if (p < 0 || p >= paragraphs.size())
        fields.fail(QStringLiteral("paragraph"), "a paragraph of the article");
    const QString& paragraph = paragraphs[p];
    // The lookbehind leaves the mark with its sentence and drops only the white space: "It rains.
    // We stay!" gives "It rains." and "We stay!". A full stop after an abbreviation splits too,
    // and the sentence numbers in the file count such pieces.
    static const QRegularExpression sentenceEnd(QStringLiteral("(?<=[.!?])\\s+"));
    const QStringList sentences = paragraph.split(sentenceEnd);
    const qint64 s = fields.integer("sentence");
    if (s < 0 || s >= sentences.size())
        fields.fail(QStringLiteral("sentence"), "a sentence of the paragraph");
    const qsizetype start = paragraph.indexOf(sentences[s]);
    const qsizetype end = start + sentences[s].size();
    // The limits keep the prefix inside the paragraph: with start at 100 it is characters 60 to
    // 99, at 25 it is 0 to 24, and at 0 it is empty. mid shortens the suffix by itself at the
    // paragraph's end.
    return Passage {
        .quote = sentences[s],
        .prefix = paragraph.mid(std::max<qsizetype>(0, start - contextLength), std::min(start, contextLength)),
        .suffix = paragraph.mid(end, contextLength),
    };
}
} // namespace

// The trailing slash is dropped because siteUrl and assetUrl append paths that begin with one.
DemoStateLoader::DemoStateLoader(const QString& folder, const QUrl& origin, const QString& username)
    : m_folder(folder)
    , m_origin(origin.toString(QUrl::StripTrailingSlash))
    , m_username(username)
{
}

// Origin and generator are set before loadFeeds, which makes addresses and articles from them.
// Highlights come after feeds and bookmarks because they quote from both; saved searches,
// newsletters and accounts look up channels or feeds. publisherOrigins stays empty here, so
// article pages get the service's own origin until spreadPublisherPages is called. An exception
// drops the half-built state.
DemoState DemoStateLoader::load(const QDateTime& now) const
{
    DemoState state;
    state.origin = m_origin;
    state.username = m_username;
    state.generator = ArticleGenerator(file(QStringLiteral("article-templates.json")));
    state.privacyPatterns = file(QStringLiteral("privacy-patterns.json"));
    loadFeeds(state, now);
    loadChannels(state);
    loadBookmarks(state, now);
    loadHighlights(state, now);
    loadSavedSearches(state, now);
    loadNewsletters(state);
    loadAccounts(state, now);
    return state;
}

QJsonObject DemoStateLoader::file(const QString& name) const
{
    return DemoFile::object(QDir(m_folder).filePath(name));
}

QString DemoStateLoader::withOrigin(QString text) const
{
    return text.replace(QStringLiteral("{origin}"), m_origin);
}

void DemoStateLoader::loadFeeds(DemoState& state, const QDateTime& now) const
{
    // The newest article of each feed appeared a little before the service started.
    const QDateTime anchor = now.addSecs(-25 * 60);
    for (const Fields& fields : entries(file(QStringLiteral("feeds.json")), "feeds", QStringLiteral("feeds"))) {
        const QString slug = fields.text("slug");
        const QString topic = fields.text("topic");
        if (!state.generator.hasTopic(topic))
            fields.fail(QStringLiteral("topic"), "a topic of the article templates");
        QStringList authors;
        for (const QJsonValue& author : fields.array("authors"))
            authors.append(author.toString());
        const std::optional<QString> feedQuery = fields.optionalText("feed_query");
        const qint64 id = fields.integer("id");
        // emplace gives back the stored feed, and addArticle needs that very object to move its
        // article number on. Ids must be unique in the file: for a repeated id, emplace keeps the
        // first feed.
        StoredFeed& feed = state.feeds.emplace(id, StoredFeed {
            .id = id,
            .slug = slug,
            .title = fields.text("title"),
            .url = state.siteUrl(slug + QStringLiteral("/feed.xml")) + (feedQuery ? QLatin1Char('?') + *feedQuery : QString()),
            .faviconUrl = state.assetUrl(QStringLiteral("favicons/%1.png").arg(slug)),
            .isPrivate = fields.flag("private", false),
            .isUnavailable = fields.flag("unavailable", false),
            .isNewsletter = fields.flag("newsletter", false),
            .topic = topic,
            .authors = authors,
            .boilerplate = fields.array("boilerplate"),
            .articlesHaveImages = fields.flag("images", true),
            .articlesHaveReaderContent = fields.flag("reader_content", true),
        }).first->second;

        const qint64 count = fields.integer("articles");
        const qint64 hoursBetween = fields.integer("hours_between");
        SeededRandom random { quint64(id) };
        // Oldest first, so article numbers rise with the date. With 10 articles, 1, 2, 3 and 5 are
        // marked read: 4 fails the remainder test, and 6 to 10 are the newer half.
        for (qint64 n = 1; n <= count; ++n) {
            // With 10 articles 6 hours apart, the first lies 9 * 360 = 3240 minutes before the
            // anchor and the last 0. Each is moved further back by a draw with the bound 120, a
            // third of the gap, so that neighbours keep their order.
            const qint64 minutesBack = (count - n) * hoursBetween * 60 + random.below(int(hoursBetween * 20));
            const StoredArticle& article = state.addArticle(feed, anchor.addSecs(-minutesBack * 60));
            // The older half of each feed is mostly read already.
            if (n <= count / 2 && n % 4 != 0)
                state.readArticleIDs.insert(article.id);
        }
    }
}

// Stores the channels first and resolves the subscriptions afterwards, since canRead and owns need
// the channels and the owned list in place.
void DemoStateLoader::loadChannels(DemoState& state) const
{
    const QJsonObject source = file(QStringLiteral("channels.json"));
    for (const Fields& fields : entries(source, "channels", QStringLiteral("channels"))) {
        const qint64 id = fields.integer("id");
        const std::vector<qint64> feedIDs = fields.integers("feeds");
        // userFeedWithUrl takes feeds with at(), so an unknown id has to stop the load here, where
        // the message can name the channel.
        for (const qint64 feedID : feedIDs) {
            if (!state.feed(feedID))
                fields.fail(QStringLiteral("feeds"), "ids of feeds in feeds.json");
        }
        const QString owner = fields.text("owner");
        state.channels.emplace(id, StoredChannel {
            .id = id,
            .slug = fields.text("slug"),
            .name = fields.text("name"),
            .description = fields.optionalText("description"),
            .isPublic = fields.flag("is_public", false),
            .ownerUsername = owner,
            .subscriberCount = fields.integer("subscriber_count", 0),
            .createdAt = QDateTime::fromString(fields.text("created_at"), Qt::ISODate),
            .feedIDs = feedIDs,
        });
        // Ownership is decided by the username alone, and own channels keep their order in the
        // file.
        if (owner == m_username)
            state.ownedChannelOrder.push_back(id);
    }
    const Fields top(source, QStringLiteral("channels"));
    for (const qint64 id : top.integers("subscribed")) {
        // canRead is false for an unknown id and for another person's private channel, and owns
        // rules out the user's own. This also keeps an id from standing in both lists, where
        // userChannelIDs would return it twice.
        if (!state.canRead(id) || state.owns(id))
            top.fail(QStringLiteral("subscribed"), "ids of public channels of other people");
        state.subscribedChannelOrder.push_back(id);
    }
}

void DemoStateLoader::loadBookmarks(DemoState& state, const QDateTime& now) const
{
    for (const Fields& fields : entries(file(QStringLiteral("bookmarks.json")), "bookmarks", QStringLiteral("bookmarks"))) {
        const qint64 id = fields.integer("id");
        const QString topic = fields.text("topic");
        if (!state.generator.hasTopic(topic))
            fields.fail(QStringLiteral("topic"), "a topic of the article templates");
        const QString site = fields.text("site");
        // The "b" keeps these pictures apart from those of articles, whose names start with "a":
        // bookmark 7 gets images/b7.png.
        const std::optional<QString> image = fields.flag("image", false)
            ? std::optional<QString>(state.assetUrl(QStringLiteral("images/b%1.png").arg(id)))
            : std::nullopt;
        GeneratedArticle text = state.generator.article(topic, quint64(id) * 7919u,
            image ? QStringList { *image } : QStringList {});
        // A saved social post carries the post's own words, not a made-up article.
        if (const std::optional<QString> post = fields.optionalText("post_text")) {
            // A blank line parts the paragraphs, so "One\n\nTwo" gives two, and the first becomes
            // the excerpt. split returns one element even for an empty text, so first() has
            // something to return. The file's title is read only for such posts.
            text.paragraphs = post->split(QStringLiteral("\n\n"));
            text.plainText = *post;
            text.description = text.paragraphs.first();
            text.title = fields.text("title");
            // The generated markup has to go first, because the loop appends to it.
            text.html.clear();
            for (const QString& paragraph : text.paragraphs)
                text.html += QStringLiteral("<p>%1</p>").arg(paragraph.toHtmlEscaped());
        }
        std::optional<QJsonObject> author;
        if (fields.has("x_author")) {
            // Once x_author is present, its name, handle and avatar are required. The longer
            // context makes an error point into the nested object.
            const Fields authorFields(fields.object().value(QStringLiteral("x_author")), fields.context() + QStringLiteral(".x_author"));
            author = QJsonObject {
                { QStringLiteral("name"), authorFields.text("name") },
                { QStringLiteral("handle"), authorFields.text("handle") },
                { QStringLiteral("avatar"), withOrigin(authorFields.text("avatar")) },
                { QStringLiteral("verified"), authorFields.flag("verified", false) },
            };
        }
        // is_read has three outcomes: true, false, and no value when the file leaves it out.
        state.bookmarks.emplace(id, StoredBookmark {
            .id = id,
            .slug = fields.text("slug"),
            .url = fields.text("url"),
            .title = text.title,
            .excerpt = text.description,
            .html = text.html,
            .plainText = text.plainText,
            .paragraphs = text.paragraphs,
            .siteName = fields.text("site_name"),
            .siteSlug = site,
            .createdAt = now.addSecs(-fields.integer("hours_ago") * 3600),
            .faviconUrl = state.assetUrl(QStringLiteral("favicons/%1.png").arg(site)),
            .imageUrl = image,
            .xAuthor = author,
            .isRead = fields.has("is_read") ? std::optional<bool>(fields.flag("is_read", false)) : std::nullopt,
        });
    }
}

void DemoStateLoader::loadHighlights(DemoState& state, const QDateTime& now) const
{
    for (const Fields& fields : entries(file(QStringLiteral("highlights.json")), "highlights", QStringLiteral("highlights"))) {
        const std::optional<QString> bookmarkSlug = fields.optionalText("bookmark_slug");
        qint64 itemID = 0;
        QStringList paragraphs;
        // A highlight belongs to a bookmark or to an article. When bookmark_slug is present it
        // decides: item_id is not read, and the bookmark's own id is stored.
        if (bookmarkSlug) {
            const StoredBookmark* bookmark = state.bookmark(*bookmarkSlug);
            if (!bookmark)
                fields.fail(QStringLiteral("bookmark_slug"), "the slug of a bookmark in bookmarks.json");
            itemID = bookmark->id;
            paragraphs = bookmark->paragraphs;
        } else {
            // Article ids are made of the feed's id times 1000 plus the article's number, so
            // feeds.json has to give that feed enough articles for this one to exist.
            itemID = fields.integer("item_id");
            const StoredArticle* article = state.article(itemID);
            if (!article)
                fields.fail(QStringLiteral("item_id"), "the id of a generated article");
            paragraphs = article->paragraphs;
        }
        // The file holds only positions, and the words come from the stored paragraphs. Changed
        // article templates can therefore move a quote or, with fewer sentences, stop the load.
        const Passage text = passage(paragraphs, fields);
        const qint64 id = fields.integer("id");
        state.highlights.emplace(id, StoredHighlight {
            .id = id,
            .slug = fields.optionalText("slug").value_or(QString()),
            .bookmarkSlug = bookmarkSlug,
            .itemID = itemID,
            .quote = text.quote,
            .quoteDisplay = std::nullopt,
            .quoteMarkdown = std::nullopt,
            .note = fields.text("note"),
            .prefix = text.prefix,
            .suffix = text.suffix,
            .sourceView = fields.text("source_view"),
            .createdAt = now.addSecs(-fields.integer("hours_ago") * 3600),
        });
    }
}

void DemoStateLoader::loadSavedSearches(DemoState& state, const QDateTime& now) const
{
    for (const Fields& fields : entries(file(QStringLiteral("saved-searches.json")), "saved_searches", QStringLiteral("saved_searches"))) {
        const qint64 id = fields.integer("id");
        const std::optional<qint64> channelID = fields.has("channel_id") ? std::optional<qint64>(fields.integer("channel_id")) : std::nullopt;
        const std::optional<qint64> feedID = fields.has("feed_id") ? std::optional<qint64>(fields.integer("feed_id")) : std::nullopt;
        // Unknown ids are accepted here, unlike in loadHighlights: the search keeps the id and
        // takes the name from the file, if one is given. For a known channel or feed the stored
        // name wins.
        const StoredChannel* channel = channelID ? state.channel(*channelID) : nullptr;
        const StoredFeed* feed = feedID ? state.feed(*feedID) : nullptr;
        state.savedSearches.emplace(id, StoredSavedSearch {
            .id = id,
            .query = fields.text("query"),
            .scope = fields.text("scope"),
            .channelID = channelID,
            .channelName = channel ? std::optional<QString>(channel->name) : fields.optionalText("channel_name"),
            .feedID = feedID,
            .feedTitle = feed ? std::optional<QString>(feed->title) : fields.optionalText("feed_title"),
            .lastViewedAt = now.addSecs(-fields.integer("viewed_hours_ago") * 3600),
        });
        // The map sorts by id, so this list is what keeps the order of the file.
        state.savedSearchOrder.push_back(id);
    }
}

void DemoStateLoader::loadNewsletters(DemoState& state) const
{
    const QJsonObject source = file(QStringLiteral("newsletters.json"));
    const Fields top(source, QStringLiteral("newsletters"));
    state.newsletterAddress = top.text("address");
    state.newsletterChannelID = top.integer("channel_id");
    for (const Fields& fields : entries(source, "senders", QStringLiteral("newsletters"))) {
        const qint64 feedID = fields.integer("feed_id");
        const StoredFeed* feed = state.feed(feedID);
        // The feed must exist and carry the newsletter flag, which putArticle also hands to its
        // articles as forceFeedContent.
        if (!feed || !feed->isNewsletter)
            fields.fail(QStringLiteral("feed_id"), "the id of a newsletter feed");
        // A missing unsubscribe member arrives as an undefined value and fails the object check in
        // Fields, so each sender needs one.
        const Fields unsubscribe(fields.object().value(QStringLiteral("unsubscribe")), fields.context() + QStringLiteral(".unsubscribe"));
        state.senders.emplace(feedID, StoredSender {
            .feedID = feedID,
            .fromName = fields.text("from_name"),
            .fromAddress = fields.text("from_address"),
            .issueCount = fields.integer("issue_count", 0),
            .blocked = fields.flag("blocked", false),
            .unsubscribeMethod = unsubscribe.text("method"),
            .unsubscribeUrl = unsubscribe.optionalText("url"),
            .oneClick = unsubscribe.flag("one_click", false),
            .completed = std::nullopt,
        });
    }
}

void DemoStateLoader::loadAccounts(DemoState& state, const QDateTime& now) const
{
    const QJsonObject source = file(QStringLiteral("connected-accounts.json"));
    // Reads a folder whose feeds are written out by title and address. The general provider list
    // and the folders of each account both go through it.
    const auto outline = [this](const Fields& fields) {
        OutlineFolder folder { .key = fields.text("key"), .name = fields.text("name"), .feeds = {}, .merged = {} };
        for (const Fields& feed : entries(fields.object(), "feeds", fields.context()))
            folder.feeds.push_back(OutlineFeed { .title = feed.text("title"), .url = withOrigin(feed.text("url")) });
        return folder;
    };
    for (const Fields& fields : entries(source, "provider_folders", QStringLiteral("connected-accounts")))
        state.providerFolders.push_back(outline(fields));

    for (const Fields& fields : entries(source, "accounts", QStringLiteral("connected-accounts"))) {
        // Syncs are an hour apart: with synced_minutes_ago at 20, the last was 1200 seconds ago
        // and the next is due in 3600 - 1200 = 2400. Above 60, the next one lies in the past.
        StoredAccount account {
            .id = fields.text("id"),
            .provider = fields.text("provider"),
            .username = fields.text("username"),
            .serverUrl = fields.optionalText("server_url"),
            .status = fields.text("status"),
            .error = fields.optionalText("error"),
            .syncStartedAt = std::nullopt,
            .lastSyncedAt = now.addSecs(-fields.integer("synced_minutes_ago") * 60),
            .nextSyncAt = now.addSecs(3600 - fields.integer("synced_minutes_ago") * 60),
            .removedFeedIDs = fields.integers("removed_feed_ids"),
            .providerFolders = {},
            .folders = {},
            .failures = {},
            .createdAt = now.addSecs(-fields.integer("created_hours_ago") * 3600),
        };
        for (const Fields& folderFields : entries(fields.object(), "folders", fields.context())) {
            OutlineFolder folder = outline(Fields(QJsonObject {
                { QStringLiteral("key"), folderFields.text("key") },
                { QStringLiteral("name"), folderFields.text("name") },
                { QStringLiteral("feeds"), folderFields.array("feeds") },
            }, folderFields.context()));
            // Feeds named by id follow those written out and take title and address from the
            // stored feed, so they agree with feeds.json.
            for (const qint64 feedID : folderFields.integers("feed_ids")) {
                const StoredFeed* feed = state.feed(feedID);
                if (!feed)
                    folderFields.fail(QStringLiteral("feed_ids"), "ids of feeds in feeds.json");
                folder.feeds.push_back(OutlineFeed { .title = feed->title, .url = feed->url });
            }
            std::optional<StoredAccount::ChannelRef> channel;
            // Without channel_id the folder stays without a channel. With it, the channel must
            // exist, and its id, name and slug are copied into the account.
            if (folderFields.has("channel_id")) {
                const StoredChannel* target = state.channel(folderFields.integer("channel_id"));
                if (!target)
                    folderFields.fail(QStringLiteral("channel_id"), "the id of a channel in channels.json");
                channel = StoredAccount::ChannelRef { .id = target->id, .name = target->name, .slug = target->slug };
            }
            // Both forms of the folder start with the same feeds, none of them pending. They are
            // appended together below, so folders and providerFolders have the same order.
            StoredAccount::Folder synced { .key = folder.key, .name = folder.name,
                .skipped = folderFields.flag("skipped", false), .channel = channel, .feeds = {} };
            for (const OutlineFeed& feed : folder.feeds)
                synced.feeds.push_back(StoredAccount::Feed { .title = feed.title, .url = feed.url, .pending = false });
            account.folders.push_back(synced);
            account.providerFolders.push_back(folder);
        }
        // The list of failures may be absent, but each entry needs all four texts.
        for (const Fields& failure : entries(fields.object(), "failures", fields.context())) {
            account.failures.push_back(StoredAccount::Failure {
                .title = failure.text("title"),
                .url = failure.text("url"),
                .folder = failure.text("folder"),
                .error = failure.text("error"),
            });
        }
        state.accounts.push_back(std::move(account));
    }
}
