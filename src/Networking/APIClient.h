#pragma once

#include "Networking/APIEnvelope.h"
#include "Networking/APIError.h"
#include "Networking/APIRequest.h"
#include "Networking/AnyEncodable.h"
#include "Networking/ArticleSearchAPI.h"
#include "Networking/ConnectedAccountsAPI.h"
#include "Networking/HTTPTransfer.h"
#include "Networking/Highlight.h"
#include "Networking/NavigationAPI.h"
#include "Networking/NewsletterAddress.h"
#include "Networking/NewsletterSender.h"
#include "Networking/OPMLExport.h"
#include "Networking/OPMLImportAPI.h"
#include "Networking/OPMLImportStatus.h"
#include "Networking/OPMLUpload.h"
#include "Networking/PostsAPI.h"
#include "Networking/ReaderBoilerplate.h"
#include "Networking/SavedSearchAPI.h"
#include "Networking/ServiceDate.h"
#include "Networking/SubscriptionAPI.h"
#include "Networking/UserProfile.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"
#include "Support/RunInBackground.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

class APICredentials;
class APITransport;

// The one way to the service's REST API. Every endpoint is one operation that builds its path,
// query and body and runs the request pattern: the request goes to the base URL + "api/v1"
// with the bearer token and identity headers; a 401 renews the token once and sends once more;
// every failure is an APIError; the answer's envelope is unwrapped. Lives on the GUI thread.
class APIClient final : public QObject,
                        public NavigationAPI,
                        public PostsAPI,
                        public SavedSearchAPI,
                        public SubscriptionAPI,
                        public ArticleSearchAPI,
                        public ConnectedAccountsAPI,
                        public OPMLImportAPI {
    Q_OBJECT
public:
    // The article text the service extracted, for the reader.
    struct ReaderContent {
        QString content;
        std::optional<QString> title;
        std::optional<QString> byline;

        static ReaderContent decode(const JSONObjectReader& json);
    };

    using BaseURLSource = std::function<QUrl()>;

    // Over the network, with the authentication store's session and the configured base URL.
    static APIClient& shared();

    // `baseURL` is read anew for every request, so a changed setting applies to the next one.
    APIClient(std::unique_ptr<APITransport> transport, std::unique_ptr<APICredentials> credentials,
        BaseURLSource baseURL, QObject* parent = nullptr);
    ~APIClient() override;

    static std::optional<QDateTime> parseDate(const QString& text) { return ServiceDate::parse(text); }
    static QDateTime decodeDate(const JSONValue& value, const JSONPath& path) { return ServiceDate::decode(value, path); }

    // `id` as one path segment: every character but letters, marks, digits and "-" is
    // percent-encoded as UTF-8. Throws PathSegmentError for "", "." and "..", and for text
    // that is not valid Unicode.
    static QString pathID(const QString& id);

    // The request pattern. `path` begins with "/" and holds identifiers encoded by pathID or
    // written as decimal integers; the body is sent as JSON ("application/json" is declared
    // with or without one). A body that cannot be encoded throws JSONEncodeError before
    // anything is asked or sent. Returns the envelope's `data` as T: a record, a list, or an
    // optional of either (for which a null `data` reads as absent). Cancelling `cancellation`
    // abandons the request, which then throws CancelledError.
    template <class T>
    QCoro::Task<T> send(QByteArray method, QString path, APIQuery query = {},
        std::optional<AnyEncodable> body = std::nullopt, CancellationToken cancellation = {})
    {
        co_return co_await envelopeData<T>(co_await exchangeJSON(std::move(method), std::move(path), std::move(query),
            std::move(body), std::move(cancellation)));
    }

    // Answers from this size up are decoded on a pool thread: a long page would otherwise hold
    // the GUI thread for several frames.
    static constexpr qsizetype backgroundDecodingSize = 256 * 1024;

    // The envelope's `data` of the service's `answer` as T, decoded on a pool thread from
    // backgroundDecodingSize up; throws APIError::decoding.
    template <class T>
    static QCoro::Task<T> envelopeData(QByteArray answer)
    {
        if (answer.size() < backgroundDecodingSize)
            co_return decoded<APIEnvelope<T>>(answer).data;
        std::variant<APIEnvelope<T>, APIError> outcome = co_await decodingInBackground<APIEnvelope<T>>(std::move(answer));
        if (const APIError* error = std::get_if<APIError>(&outcome))
            throw *error;
        co_return std::get<APIEnvelope<T>>(std::move(outcome)).data;
    }

    // The same, for endpoints whose answer is not read: any 2xx status is success.
    QCoro::Task<void> sendWithoutResult(QByteArray method, QString path, APIQuery query = {},
        std::optional<AnyEncodable> body = std::nullopt);

    // Profile, channels and feeds.
    QCoro::Task<UserProfile> profile();
    QCoro::Task<std::vector<Channel>> channels() override;
    QCoro::Task<void> reorderChannels(std::vector<qint64> ids, bool owned) override;
    QCoro::Task<void> reorderFeeds(std::vector<qint64> ids, qint64 channelID) override;
    QCoro::Task<Channel> createChannel(QString name, QString description, bool isPublic);
    QCoro::Task<void> updateChannel(qint64 id, QString name, QString description, bool isPublic);
    // Deletes an own channel, or ends the subscription to someone else's.
    QCoro::Task<void> deleteChannel(qint64 id);
    QCoro::Task<std::vector<Feed>> feeds(std::optional<qint64> channelID) override;
    QCoro::Task<std::vector<Feed>> availableFeeds(std::optional<qint64> channelID) override;
    QCoro::Task<FeedPrivacyPatterns> feedPrivacyPatterns() override;
    QCoro::Task<std::vector<ChannelSearchResult>> searchChannels(QString query) override;
    QCoro::Task<void> subscribeChannel(qint64 id);
    QCoro::Task<FeedValidation> validateFeed(QString url, bool isPrivate) override;
    QCoro::Task<Feed> createFeed(QString title, QString url, qint64 channelID, bool isPrivate);
    QCoro::Task<void> removeFeed(qint64 feedID, qint64 channelID);
    QCoro::Task<void> moveFeed(qint64 feedID, qint64 from, qint64 to) override;

    // Articles and the reader.
    QCoro::Task<FeedItemsPage> posts(SidebarSelection selection, std::optional<QString> cursor) override;
    QCoro::Task<ReaderContent> readerContent(qint64 itemID);
    QCoro::Task<FeedItemsPage> frontPage(qint64 limit, std::optional<QString> cursor) override;
    QCoro::Task<ArticleSearchPage> searchArticles(QString query, qint64 page, ArticleSearchFilters filters) override;
    QCoro::Task<FeedItem> feedItem(qint64 id);
    QCoro::Task<ReaderBoilerplate> readerBoilerplate(qint64 itemID);
    QCoro::Task<RefreshResult> refreshFeeds(std::optional<qint64> channelID, CancellationToken cancellation) override;

    // Saved searches.
    QCoro::Task<SavedSearchList> savedSearches() override;
    QCoro::Task<SavedSearch> createSavedSearch(QString query, ArticleSearchFilters filters) override;
    QCoro::Task<SavedSearch> updateSavedSearch(qint64 id, QString query) override;
    QCoro::Task<void> deleteSavedSearch(qint64 id) override;
    QCoro::Task<void> reorderSavedSearches(std::vector<qint64> ids) override;
    // Pages by page number: the cursor is the page to fetch, page 1 without one.
    QCoro::Task<FeedItemsPage> savedSearchItems(qint64 id, std::optional<qint64> feedID, std::optional<QString> cursor);
    QCoro::Task<std::vector<SavedSearchFeed>> savedSearchFeeds(qint64 id) override;
    QCoro::Task<void> markSavedSearchViewed(qint64 id) override;

    // Bookmarks; `before` is the previous page's next cursor.
    QCoro::Task<BookmarksPage> bookmarks(std::optional<qint64> before, std::optional<QString> site);
    // The bookmarks related to one, for its section "site" (5 a page) or any other (20).
    QCoro::Task<BookmarksPage> relatedBookmarks(QString slug, QString section, std::optional<qint64> before);
    QCoro::Task<std::vector<BookmarkSite>> bookmarkSites();
    QCoro::Task<Bookmark> bookmark(QString slug) override;
    QCoro::Task<void> deleteBookmark(QString slug);
    QCoro::Task<void> markBookmarkRead(QString slug);

    // Highlights of an article, of a bookmark (which wins over the article), of a source feed or
    // related to an article; `before` is the previous page's next cursor.
    QCoro::Task<HighlightsPage> highlights(std::optional<qint64> itemID, std::optional<QString> bookmarkSlug,
        std::optional<QString> feedSlug, std::optional<qint64> before, std::optional<qint64> relatedTo);
    // The sources that have highlights.
    QCoro::Task<std::vector<HighlightFeed>> highlightFeeds();
    QCoro::Task<CreatedHighlight> createHighlight(CreateHighlight highlight);
    // A highlight is addressed by its slug, or by its id when the slug is absent or empty; one
    // with neither is refused with PathSegmentError before anything is sent.
    QCoro::Task<void> updateHighlight(Highlight highlight, QString note);
    QCoro::Task<void> deleteHighlight(Highlight highlight);

    // OPML. The export is the file itself, without the envelope, and fails with
    // APIError::decoding when the answer is not a whole OPML document; the preview and the
    // import upload the file as multipart form data. Import ids are sent as single path segments.
    QCoro::Task<OPMLExport> exportOPML(bool includePrivate) override;
    QCoro::Task<OPMLPreview> previewOPML(OPMLUpload upload) override;
    QCoro::Task<OPMLImportStatus> startOPMLImport(OPMLUpload upload, OPMLImportPlan plan) override;
    // Absent when the service knows no such import.
    QCoro::Task<std::optional<OPMLImportStatus>> opmlImportStatus(QString id) override;
    QCoro::Task<OPMLImportStatus> retryOPMLImport(QString id) override;

    // Newsletters: the person's address, and one sender by its newsletter feed. The changes
    // answer with the sender as the service now has it.
    QCoro::Task<NewsletterAddress> newsletterAddress();
    QCoro::Task<NewsletterSender> newsletterSender(qint64 feedID);
    QCoro::Task<NewsletterSender> setNewsletterBlocked(qint64 feedID, bool blocked);
    QCoro::Task<NewsletterSender> unsubscribeNewsletter(qint64 feedID);

    // Reading events ("impression", "detail_view", "reader_load"), sent by a task of their own:
    // the call returns at once and every failure is dropped. An absent channel, value or
    // metadata is left out; an event whose value is not a finite number is dropped.
    void track(QString event, qint64 itemID, std::optional<qint64> channelID, std::optional<double> value,
        std::optional<std::map<QString, QString>> metadata);

    // Connected accounts.
    QCoro::Task<ConnectedAccountsList> connectedAccounts() override;
    QCoro::Task<ConnectedAccountConnection> connectAccount(ConnectedAccountCredentials credentials) override;
    QCoro::Task<OPMLPreview> connectedAccountPreview(QString id) override;
    QCoro::Task<ConnectedAccount> setUpConnectedAccount(QString id, OPMLImportPlan plan) override;
    QCoro::Task<ConnectedAccount> syncConnectedAccount(QString id) override;
    QCoro::Task<ConnectedAccount> reviewConnectedAccount(QString id, ConnectedAccountReviewAction action) override;
    QCoro::Task<ConnectedAccount> updateConnectedAccountCredentials(QString id, ConnectedAccountCredentials credentials) override;
    QCoro::Task<void> disconnectAccount(QString id) override;

private:
    // The raw request: the only place that sends. Returns a 2xx answer; throws APIError for
    // everything else, after at most one renewal of the token and one resend.
    QCoro::Task<HTTPTransfer> perform(APIRequest request, CancellationToken cancellation = {});
    // A token asked of the credentials; a renewal that failed for now throws APIError::transport.
    static QCoro::Task<std::optional<QString>> credential(QCoro::Task<std::optional<QString>> asked);
    // One attempt with `token`; throws APIError::transport when no HTTP answer arrived.
    QCoro::Task<HTTPTransfer> attempt(APIRequest request, QString token, CancellationToken cancellation);
    // Encodes the body, runs perform with "application/json" and returns the answer's bytes.
    QCoro::Task<QByteArray> exchangeJSON(QByteArray method, QString path, APIQuery query,
        std::optional<AnyEncodable> body, CancellationToken cancellation = {});
    // Uploads an OPML file (with the import's plan when given) as multipart form data to
    // `path`; returns the answer's bytes.
    QCoro::Task<QByteArray> uploadOPML(QString path, OPMLUpload upload, std::optional<QByteArray> plan);
    // A change of one connected account; the service answers with the account as it is now.
    QCoro::Task<ConnectedAccount> changeAccount(QByteArray method, QString path, std::optional<AnyEncodable> body);

    // The whole body read as T, with the service's dates; failures become APIError::decoding.
    template <class T>
    static T decoded(const QByteArray& body)
    {
        try {
            return T::decode(JSONObjectReader::fromBytes(body, &ServiceDate::decode));
        } catch (const JSONDecodeError& error) {
            throw APIError::decoding(error.message());
        }
    }

    // The same, on a thread of decodingPool(); a decoding failure is the outcome, for the caller
    // to throw on its own thread.
    template <class T>
    static QFuture<std::variant<T, APIError>> decodingInBackground(QByteArray body)
    {
        return runInBackground(decodingPool(), [body = std::move(body)]() -> std::variant<T, APIError> {
            try {
                return decoded<T>(body);
            } catch (const APIError& error) {
                return error;
            }
        });
    }

    static QThreadPool& decodingPool();

    std::unique_ptr<APITransport> m_transport;
    std::unique_ptr<APICredentials> m_credentials;
    BaseURLSource m_baseURL;
};
