/*
 * Turns the signing key, the registered clients, the refresh tokens and the demo state into one
 * JSON object and back. Codec names the members of each record once, and a Writer or a Reader
 * walks that list, so both directions share the same keys. Articles are kept as feed, number and
 * date and are put back through the demo state, which needs the feeds to be decoded first. Reading
 * stops with a DemoDataError at the first value that does not fit, and then no state is returned.
 */
#include "StateJson.h"

#include "DemoData.h"
#include "TokenIssuer.h"

#include <QJsonArray>
#include <concepts>
#include <limits>

namespace {
// Written into the file and compared when reading; a file with another number is refused, not
// converted. The error message in decode() spells the number out separately, so both must change
// together.
constexpr int formatVersion = 1;
// Without the abort flag, Qt skips characters that are not base64 and a damaged key could still
// decode to something.
constexpr auto base64 = QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors;

// Accepts the record type with or without const, because writing passes a const record and reading
// a mutable one. The exact match keeps the fields() overloads apart.
template <class S, class T>
concept Is = std::same_as<std::remove_const_t<S>, T>;

// The context is the path to the value, so a message reads "state file: demo.feeds[2].title must
// be a text".
[[noreturn]] void fail(const QString& context, const char* expected)
{
    throw DemoDataError("state file: " + context.toStdString() + " must be " + expected);
}

// An article as the file keeps it: the text is made up again from the feed and number.
struct KeptArticle {
    qint64 feedID = 0;
    // Starts at 1 within the feed and stays below the feed's next number; decode() checks both.
    int number = 0;
    QDateTime publishedAt;
};

// Both directions of the file's format from one list of members per record: fields() names
// the members, a Writer turns them into JSON and a Reader back, checking every type.
// Optional members are left out when empty.
struct Codec {
    // V is a Writer or a Reader, called with a key and the member. The keys are the file's format:
    // after renaming one, a file written before lacks the new key, and reading it fails unless the
    // member is optional.
    template <class V, class S>
        requires Is<S, StoredChannel>
    static void fields(V& v, S& c)
    {
        v("id", c.id);
        v("slug", c.slug);
        v("name", c.name);
        v("description", c.description);
        v("is_public", c.isPublic);
        v("owner", c.ownerUsername);
        v("subscriber_count", c.subscriberCount);
        v("created_at", c.createdAt);
        v("feed_ids", c.feedIDs);
    }

    template <class V, class S>
        requires Is<S, StoredFeed>
    static void fields(V& v, S& f)
    {
        v("id", f.id);
        v("slug", f.slug);
        v("title", f.title);
        v("url", f.url);
        v("favicon_url", f.faviconUrl);
        v("is_private", f.isPrivate);
        v("is_unavailable", f.isUnavailable);
        v("is_newsletter", f.isNewsletter);
        v("topic", f.topic);
        v("authors", f.authors);
        v("boilerplate", f.boilerplate);
        v("images", f.articlesHaveImages);
        v("reader_content", f.articlesHaveReaderContent);
        // decode() checks the kept articles against this number, so it has to be read before them.
        v("next_article_number", f.nextArticleNumber);
    }

    template <class V, class S>
        requires Is<S, KeptArticle>
    static void fields(V& v, S& a)
    {
        v("feed_id", a.feedID);
        v("number", a.number);
        v("published_at", a.publishedAt);
    }

    template <class V, class S>
        requires Is<S, StoredBookmark>
    static void fields(V& v, S& b)
    {
        v("id", b.id);
        v("slug", b.slug);
        v("url", b.url);
        v("title", b.title);
        v("excerpt", b.excerpt);
        v("html", b.html);
        v("plain_text", b.plainText);
        v("paragraphs", b.paragraphs);
        v("site_name", b.siteName);
        v("site_slug", b.siteSlug);
        v("created_at", b.createdAt);
        v("favicon_url", b.faviconUrl);
        v("image_url", b.imageUrl);
        v("x_author", b.xAuthor);
        // Left out when not set, so that "not set" and "false" remain different after a reload.
        v("is_read", b.isRead);
    }

    template <class V, class S>
        requires Is<S, StoredHighlight>
    static void fields(V& v, S& h)
    {
        v("id", h.id);
        v("slug", h.slug);
        // Optional: a highlight without it is looked up by its item id instead.
        v("bookmark_slug", h.bookmarkSlug);
        v("item_id", h.itemID);
        v("quote", h.quote);
        v("quote_display", h.quoteDisplay);
        v("quote_markdown", h.quoteMarkdown);
        v("note", h.note);
        v("prefix", h.prefix);
        v("suffix", h.suffix);
        v("source_view", h.sourceView);
        v("created_at", h.createdAt);
    }

    template <class V, class S>
        requires Is<S, StoredSavedSearch>
    static void fields(V& v, S& s)
    {
        v("id", s.id);
        v("query", s.query);
        v("scope", s.scope);
        v("channel_id", s.channelID);
        v("channel_name", s.channelName);
        v("feed_id", s.feedID);
        v("feed_title", s.feedTitle);
        v("last_viewed_at", s.lastViewedAt);
    }

    template <class V, class S>
        requires Is<S, StoredSender>
    static void fields(V& v, S& s)
    {
        // Also the key under which the sender is stored; see keyOf().
        v("feed_id", s.feedID);
        v("from_name", s.fromName);
        v("from_address", s.fromAddress);
        v("issue_count", s.issueCount);
        v("blocked", s.blocked);
        v("unsubscribe_method", s.unsubscribeMethod);
        v("unsubscribe_url", s.unsubscribeUrl);
        v("one_click", s.oneClick);
        v("completed", s.completed);
    }

    template <class V, class S>
        requires Is<S, OutlineFeed>
    static void fields(V& v, S& f)
    {
        v("title", f.title);
        v("url", f.url);
    }

    template <class V, class S>
        requires Is<S, OutlineFolder>
    static void fields(V& v, S& f)
    {
        v("key", f.key);
        v("name", f.name);
        // A nested list goes through the same overloads again: each element is handled by its own
        // fields(), and an error names it by position, as in "feeds[0].url".
        v("feeds", f.feeds);
    }

    template <class V, class S>
        requires Is<S, StoredAccount::ChannelRef>
    static void fields(V& v, S& c)
    {
        v("id", c.id);
        v("name", c.name);
        v("slug", c.slug);
    }

    template <class V, class S>
        requires Is<S, StoredAccount::Feed>
    static void fields(V& v, S& f)
    {
        v("title", f.title);
        v("url", f.url);
        v("pending", f.pending);
    }

    template <class V, class S>
        requires Is<S, StoredAccount::Folder>
    static void fields(V& v, S& f)
    {
        v("key", f.key);
        v("name", f.name);
        v("skipped", f.skipped);
        v("channel", f.channel);
        v("feeds", f.feeds);
    }

    template <class V, class S>
        requires Is<S, StoredAccount::Failure>
    static void fields(V& v, S& f)
    {
        v("title", f.title);
        v("url", f.url);
        v("folder", f.folder);
        v("error", f.error);
    }

    template <class V, class S>
        requires Is<S, StoredAccount>
    static void fields(V& v, S& a)
    {
        v("id", a.id);
        v("provider", a.provider);
        v("username", a.username);
        v("server_url", a.serverUrl);
        v("status", a.status);
        v("error", a.error);
        v("sync_started_at", a.syncStartedAt);
        v("last_synced_at", a.lastSyncedAt);
        v("next_sync_at", a.nextSyncAt);
        v("removed_feed_ids", a.removedFeedIDs);
        v("provider_folders", a.providerFolders);
        v("folders", a.folders);
        v("failures", a.failures);
        v("created_at", a.createdAt);
    }

    template <class V, class S>
        requires Is<S, StoredImport::Item>
    static void fields(V& v, S& i)
    {
        v("title", i.title);
        v("url", i.url);
        v("channel_id", i.channelID);
        v("channel_name", i.channelName);
        v("is_private", i.isPrivate);
        v("status", i.status);
        v("error", i.error);
    }

    template <class V, class S>
        requires Is<S, StoredImport>
    static void fields(V& v, S& i)
    {
        v("id", i.id);
        v("filename", i.filename);
        v("items", i.items);
        v("run_started_at", i.runStartedAt);
    }

    // The demo state's own records; the articles and the id counter are written beside them.
    template <class V, class S>
        requires Is<S, DemoState>
    static void fields(V& v, S& s)
    {
        // The origin, username, generator and privacy patterns are not in this list; decode()
        // takes them from the demo data it is given.
        v("channels", s.channels);
        v("owned_channel_order", s.ownedChannelOrder);
        v("subscribed_channel_order", s.subscribedChannelOrder);
        v("feeds", s.feeds);
        v("read_article_ids", s.readArticleIDs);
        v("bookmarks", s.bookmarks);
        v("highlights", s.highlights);
        v("saved_searches", s.savedSearches);
        v("saved_search_order", s.savedSearchOrder);
        v("newsletter_address", s.newsletterAddress);
        v("newsletter_channel_id", s.newsletterChannelID);
        v("senders", s.senders);
        v("accounts", s.accounts);
        v("provider_folders", s.providerFolders);
        v("imports", s.imports);
        v("last_refresh_article_at", s.lastRefreshArticleAt);
    }

    template <class V, class S>
        requires Is<S, RegisteredClient>
    static void fields(V& v, S& c)
    {
        v("client_id", c.clientId);
        v("redirect_uris", c.redirectUris);
        v("metadata", c.metadata);
    }

    // A refresh token's grant: the client it was issued to and the person it signs in.
    template <class V, class S>
        requires Is<S, AuthorizationStore::Grant>
    static void fields(V& v, S& g)
    {
        v("client_id", g.clientId);
        v("subject", g.subject);
    }

    // Records in a map are listed; their key is in the record.
    template <class S>
    static auto keyOf(const S& record)
    {
        return record.id;
    }
    // Senders are stored by feed. Being no template, this overload is preferred to the general one
    // above.
    static qint64 keyOf(const StoredSender& sender) { return sender.feedID; }

    class Writer {
    public:
        template <class T>
        void operator()(const char* key, const T& value)
        {
            object.insert(QLatin1String(key), encode(value));
        }
        // Preferred to the overload above for an optional, being the more specialised one. An
        // empty value leaves no key, which the Reader turns back into an empty value.
        template <class T>
        void operator()(const char* key, const std::optional<T>& value)
        {
            if (value)
                object.insert(QLatin1String(key), encode(*value));
        }

        QJsonObject object;
    };

    static QJsonValue encode(qint64 value) { return value; }
    static QJsonValue encode(int value) { return value; }
    static QJsonValue encode(bool value) { return value; }
    static QJsonValue encode(const QString& value) { return value; }
    // Written in UTC, so the moment reads back the same in any time zone: 10:00 at +02:00 becomes
    // "08:00:00.000Z". An invalid date would be written as an empty text, which decode() refuses,
    // so a date that may be missing belongs in a std::optional.
    static QJsonValue encode(const QDateTime& value) { return value.toUTC().toString(Qt::ISODateWithMs); }
    static QJsonValue encode(const QJsonArray& value) { return value; }
    static QJsonValue encode(const QJsonObject& value) { return value; }

    // Keeps the order of iteration: a list's own order, or ascending order for a set.
    template <class Range>
    static QJsonArray encodeEach(const Range& range)
    {
        QJsonArray array;
        for (const auto& element : range)
            array.append(encode(element));
        return array;
    }
    template <class T>
    static QJsonValue encode(const std::vector<T>& list)
    {
        return encodeEach(list);
    }
    template <class T>
    static QJsonValue encode(const QList<T>& list)
    {
        return encodeEach(list);
    }
    template <class T>
    static QJsonValue encode(const std::set<T>& set)
    {
        return encodeEach(set);
    }
    // The map's key is not written. Reading takes it from the record through keyOf(), so a record
    // must hold the same key it is stored under.
    template <class K, class T>
    static QJsonValue encode(const std::map<K, T>& map)
    {
        QJsonArray array;
        for (const auto& [key, record] : map)
            array.append(encode(record));
        return array;
    }
    // Here the keys become member names, so the records need no key of their own, unlike those in
    // a map.
    template <class T>
    static QJsonValue encode(const QHash<QString, T>& hash)
    {
        QJsonObject object;
        for (auto entry = hash.cbegin(); entry != hash.cend(); ++entry)
            object.insert(entry.key(), encode(entry.value()));
        return object;
    }
    // Takes whatever no overload above fits more closely. A member of a new type that has neither
    // an overload nor a fields() ends up here and fails to compile, instead of being converted
    // silently, such as a double to an int.
    template <class S>
    static QJsonValue encode(const S& record)
    {
        Writer writer;
        fields(writer, record);
        return writer.object;
    }

    class Reader {
    public:
        Reader(const QJsonValue& value, QString context)
            : m_object(value.toObject())
            , m_context(std::move(context))
        {
            // toObject() gives an empty object for any other value. Without this check the error
            // would name the first missing member, or there would be none for a record with only
            // optional members.
            if (!value.isObject())
                fail(m_context, "an object");
        }

        template <class T>
        void operator()(const char* key, T& value) const
        {
            // A missing key gives an undefined value, which every decode() for a required member
            // refuses, so it fails with the same message as a value of the wrong type.
            decode(m_object.value(QLatin1String(key)), value, member(key));
        }
        template <class T>
        void operator()(const char* key, std::optional<T>& value) const
        {
            const QJsonValue found = m_object.value(QLatin1String(key));
            // Missing and null both mean empty, but a value that is present must still have the
            // right type.
            if (found.isUndefined() || found.isNull()) {
                value.reset();
                return;
            }
            T present {};
            decode(found, present, member(key));
            value = std::move(present);
        }

    private:
        // Builds the path for error messages step by step: "demo.feeds[2]" and "title" give
        // "demo.feeds[2].title".
        QString member(const char* key) const { return m_context + QLatin1Char('.') + QLatin1String(key); }

        QJsonObject m_object;
        QString m_context;
    };

    static void decode(const QJsonValue& json, qint64& value, const QString& context)
    {
        if (!json.isDouble())
            fail(context, "a number");
        value = json.toInteger();
    }
    static void decode(const QJsonValue& json, int& value, const QString& context)
    {
        // Read in 64 bits first so that a value too large for an int is refused, not wrapped:
        // 3000000000 would otherwise become -1294967296.
        qint64 wide = 0;
        decode(json, wide, context);
        if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
            fail(context, "a smaller number");
        value = int(wide);
    }
    static void decode(const QJsonValue& json, bool& value, const QString& context)
    {
        // Nothing is converted: the number 1 or the text "true" is refused.
        if (!json.isBool())
            fail(context, "true or false");
        value = json.toBool();
    }
    static void decode(const QJsonValue& json, QString& value, const QString& context)
    {
        if (!json.isString())
            fail(context, "a text");
        value = json.toString();
    }
    static void decode(const QJsonValue& json, QDateTime& value, const QString& context)
    {
        QString text;
        decode(json, text, context);
        value = QDateTime::fromString(text, Qt::ISODateWithMs);
        // Any text passes the type check above, so one that is no date, such as "yesterday", is
        // caught here.
        if (!value.isValid())
            fail(context, "a date and time");
    }
    static void decode(const QJsonValue& json, QJsonArray& value, const QString& context)
    {
        if (!json.isArray())
            fail(context, "a list");
        value = json.toArray();
    }
    static void decode(const QJsonValue& json, QJsonObject& value, const QString& context)
    {
        if (!json.isObject())
            fail(context, "an object");
        value = json.toObject();
    }

    // Calls `take` with each element of the list, decoded.
    template <class T, class Take>
    static void decodeEach(const QJsonValue& json, const QString& context, Take take)
    {
        QJsonArray array;
        // This overload refuses anything but a list, so the containers below need no check of
        // their own.
        decode(json, array, context);
        for (qsizetype i = 0; i < array.size(); ++i) {
            T element {};
            decode(array[i], element, QStringLiteral("%1[%2]").arg(context).arg(i));
            take(std::move(element));
        }
    }
    template <class T>
    static void decode(const QJsonValue& json, std::vector<T>& list, const QString& context)
    {
        // Emptied first, so that the result holds the file's elements and nothing the target had
        // before.
        list.clear();
        decodeEach<T>(json, context, [&](T element) { list.push_back(std::move(element)); });
    }
    template <class T>
    static void decode(const QJsonValue& json, QList<T>& list, const QString& context)
    {
        list.clear();
        decodeEach<T>(json, context, [&](T element) { list.append(std::move(element)); });
    }
    template <class T>
    static void decode(const QJsonValue& json, std::set<T>& set, const QString& context)
    {
        set.clear();
        // A repeated element is merged silently, whereas a repeated key in a map is an error.
        decodeEach<T>(json, context, [&](T element) { set.insert(std::move(element)); });
    }
    template <class K, class T>
    static void decode(const QJsonValue& json, std::map<K, T>& map, const QString& context)
    {
        map.clear();
        decodeEach<T>(json, context, [&](T record) {
            // Copied out before the record is moved into the map. emplace() does not replace an
            // existing entry, so two records with id 5 are reported instead of one being lost.
            const K key = keyOf(record);
            if (!map.emplace(key, std::move(record)).second)
                fail(context, "a list without repeated ids");
        });
    }
    template <class T>
    static void decode(const QJsonValue& json, QHash<QString, T>& hash, const QString& context)
    {
        QJsonObject object;
        decode(json, object, context);
        hash.clear();
        // hash[...] creates the entry and the value is decoded straight into it. Member names are
        // unique in a QJsonObject, so no check for repeats is needed.
        for (auto member = object.constBegin(); member != object.constEnd(); ++member)
            decode(member.value(), hash[member.key()], context + QLatin1Char('.') + member.key());
    }
    // The counterpart of the last encode(): the Reader fills the members in the order fields()
    // lists them, so the first bad one in that order is reported. Keys that are not listed are
    // ignored.
    template <class S>
    static void decode(const QJsonValue& json, S& record, const QString& context)
    {
        const Reader reader(json, context);
        fields(reader, record);
    }
};

// The JSON with every text that names `from` naming `to` instead.
QJsonValue withOrigin(const QJsonValue& value, const QString& from, const QString& to)
{
    // Replaces every occurrence, also in the middle of a longer text such as a bookmark's HTML. If
    // the origins differ only in the port, 5000 and 6000, each link in that HTML moves to 6000.
    if (value.isString())
        return value.toString().replace(from, to);
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& element : value.toArray())
            array.append(withOrigin(element, from, to));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject source = value.toObject();
        // Member names stay as they are; only the values are searched.
        for (auto member = source.constBegin(); member != source.constEnd(); ++member)
            object.insert(member.key(), withOrigin(member.value(), from, to));
        return object;
    }
    // Numbers, booleans and null cannot name an origin.
    return value;
}
} // namespace

QJsonObject StateJson::encode(const QByteArray& signingKey, const AuthorizationStore::Lasting& authorizations,
    const DemoState& demo)
{
    // An article with id 12007 in feed 12 is kept as number 12007 - 12 * 1000 = 7.
    std::vector<KeptArticle> articles;
    articles.reserve(demo.articles.size());
    // Within its feed an article is numbered: its id is the feed's id times 1000 plus the number.
    for (const auto& [id, article] : demo.articles)
        articles.push_back(KeptArticle { article.feedID, int(id - article.feedID * 1000), article.publishedAt });
    // The two additions below share the object with the listed members. That works because the
    // Reader looks up only the keys it knows, and decode() reads these two by themselves.
    QJsonObject demoJson = Codec::encode(demo).toObject();
    demoJson.insert(QStringLiteral("articles"), Codec::encode(articles));
    demoJson.insert(QStringLiteral("next_id"), demo.m_nextID);
    return QJsonObject {
        { QStringLiteral("version"), formatVersion },
        { QStringLiteral("origin"), demo.origin },
        { QStringLiteral("signing_key"), QString::fromLatin1(signingKey.toBase64()) },
        { QStringLiteral("clients"), Codec::encode(authorizations.clients) },
        { QStringLiteral("refresh_tokens"), Codec::encode(authorizations.refreshTokens) },
        { QStringLiteral("demo"), demoJson },
    };
}

// The steps depend on each other: the version decides whether the rest can be read, the origin
// must be known before the texts are moved, and the feeds must be there before their articles.
// Both arguments are const and the result is built separately, so a failure changes nothing the
// caller holds.
KeptState StateJson::decode(const QJsonObject& json, const DemoState& demoData)
{
    // Checked first, so that a file in another format is reported as such and not by some member
    // that happens to differ. A missing version is refused too.
    if (json.value(QStringLiteral("version")) != formatVersion)
        fail(QStringLiteral("version"), "1");
    QString origin;
    Codec::decode(json.value(QStringLiteral("origin")), origin, QStringLiteral("origin"));
    // Also keeps an empty origin away from withOrigin(), where replacing an empty text would
    // insert the new origin around every character.
    if (!origin.startsWith(QLatin1String("http://")))
        fail(QStringLiteral("origin"), "the address of the service");
    // Done on the whole file before decoding, so every stored address names the service as it runs
    // now. The signing key passes unchanged, because base64 has no ":" and so cannot contain the
    // origin.
    const QJsonObject moved = withOrigin(json, origin, demoData.origin).toObject();

    KeptState kept;
    QString key;
    Codec::decode(moved.value(QStringLiteral("signing_key")), key, QStringLiteral("signing_key"));
    // The result is false for malformed base64. Well-formed text can still have the wrong length,
    // so the size is checked as well.
    const auto keyBytes = QByteArray::fromBase64Encoding(key.toLatin1(), base64);
    if (!keyBytes || keyBytes.decoded.size() != TokenIssuer::keySize)
        fail(QStringLiteral("signing_key"), "a key of 32 bytes in base64");
    kept.signingKey = keyBytes.decoded;
    Codec::decode(moved.value(QStringLiteral("clients")), kept.authorizations.clients, QStringLiteral("clients"));
    Codec::decode(moved.value(QStringLiteral("refresh_tokens")), kept.authorizations.refreshTokens,
        QStringLiteral("refresh_tokens"));

    DemoState& demo = kept.demo;
    // These four come from the given demo data and are in place before putArticle() is called
    // below.
    demo.origin = demoData.origin;
    demo.username = demoData.username;
    demo.generator = demoData.generator;
    demo.privacyPatterns = demoData.privacyPatterns;
    const QJsonValue demoJson = moved.value(QStringLiteral("demo"));
    // Fills the feeds that the loop below looks up, so it has to come before the articles.
    Codec::decode(demoJson, demo, QStringLiteral("demo"));
    std::vector<KeptArticle> articles;
    Codec::decode(demoJson[QStringLiteral("articles")], articles, QStringLiteral("demo.articles"));
    for (const KeptArticle& article : articles) {
        const StoredFeed* feed = demo.feed(article.feedID);
        // With a next number of 8, the numbers 1 to 7 are accepted, while 0 and 8 are refused; the
        // feed's next new article would otherwise take a number already in use. An article of an
        // unknown feed is refused as well.
        if (!feed || article.number < 1 || article.number >= feed->nextArticleNumber)
            fail(QStringLiteral("demo.articles"), "articles of the feeds, each numbered below the feed's next");
        demo.putArticle(*feed, article.number, article.publishedAt);
    }
    // Read after the articles are put back, so that the counter from the file is the one that
    // stands.
    Codec::decode(demoJson[QStringLiteral("next_id")], demo.m_nextID, QStringLiteral("demo.next_id"));
    return kept;
}
