// The fuzzers start from their seeds; a seed that is not the record it stands for leaves the
// decoders behind its first error unreached. Each seed must decode as its record, nested
// records included.
#include "Auth/JWT.h"
#include "Auth/OAuthMetadata.h"
#include "Auth/StoredSession.h"
#include "Auth/TokenResponse.h"
#include "Networking/APIEnvelope.h"
#include "Networking/ArticleSearchResult.h"
#include "Networking/Bookmark.h"
#include "Networking/Channel.h"
#include "Networking/ChannelSearchResult.h"
#include "Networking/ConnectedAccountsList.h"
#include "Networking/Feed.h"
#include "Networking/FeedItemsPage.h"
#include "Networking/FeedPrivacyPatterns.h"
#include "Networking/FeedValidation.h"
#include "Networking/Highlight.h"
#include "Networking/NewsletterAddress.h"
#include "Networking/NewsletterSender.h"
#include "Networking/OPMLImportStatus.h"
#include "Networking/ReaderBoilerplate.h"
#include "Networking/RefreshResult.h"
#include "Networking/SavedSearch.h"
#include "Networking/UserProfile.h"
#include "State/StartupCache.h"
#include "support/RecordJSON.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using testing_support::decodeService;

namespace {

// The data of the service's answer in `text`.
template <class T>
T serviceData(const QByteArray& text)
{
    // Reads T from the data of an envelope and not from the top level of the text. The text is
    // parsed again on each call, so one seed can be read as several records in turn without one
    // reading affecting the next.
    return decodeService<APIEnvelope<T>>(text).data;
}

// One row of the table below: a seed file and the check that knows which records it has to hold.
struct SeedCase {
    const char* path; // under the fuzzers' seed folder
    // Decodes the seed as its records; false when a nested record it holds was not read.
    std::function<bool(const QByteArray&)> decodesFully;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SeedCase. Without it a failing parameter is printed as raw bytes and not as the path of the
// seed.
void PrintTo(const SeedCase& seed, std::ostream* out)
{
    *out << seed.path;
}

class FuzzSeedTest : public testing::TestWithParam<SeedCase> { };

// A seed fails in two ways: the check returns false because a nested record is absent, or a
// decoder throws, which googletest reports as a failure of this test alone.
TEST_P(FuzzSeedTest, DecodesAsItsRecordWithEveryNestedRecord)
{
    // QUENLARK_FUZZ_SEEDS has to expand to a string literal, because it is joined with the slash
    // at compile time.
    QFile file(QStringLiteral(QUENLARK_FUZZ_SEEDS "/") + QString::fromUtf8(GetParam().path));
    // Stops here when the seed is missing, so that the failure names the path and is not taken for
    // a decoding error on empty text.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().path;
    EXPECT_TRUE(GetParam().decodesFully(file.readAll()));
}

// Where a row decodes the same text several times, the seed carries the keys of several records at
// once. The numbers compared here are values written in the seed files, so a seed and its row have
// to be changed together.
const SeedCase seedCases[] = {
    {"api_decoders/accounts.json", [](const QByteArray& text) {
         // Taken as a copy, since the decoded list is a temporary that is gone at the end of this
         // statement; a reference to its first account would dangle.
         const auto account = serviceData<ConnectedAccountsList>(text).accounts.at(0);
         const auto connection = serviceData<ConnectedAccountConnection>(text);
         const auto& folder = account.folders.at(0);
         // The failed count is compared with 1, so a count left at zero does not pass for one that
         // was read.
         return account.counts.failed == 1 && folder.channel && !folder.feeds.empty() && !account.failures.empty()
             && !connection.preview.folders.at(0).feeds.empty() && !connection.preview.channels.empty()
             && serviceData<ConnectedAccountResponse>(text).account.id == QLatin1String("a")
             && !serviceData<ConnectedAccountPreviewResponse>(text).preview.folders.empty();
     }},
    {"api_decoders/boilerplate.json",
        [](const QByteArray& text) { return !serviceData<ReaderBoilerplate>(text).blocks.empty(); }},
    {"api_decoders/bookmarks.json", [](const QByteArray& text) {
         return serviceData<BookmarksPage>(text).items.at(0).xAuthor && serviceData<Bookmark>(text).id == 1;
     }},
    {"api_decoders/channels.json", [](const QByteArray& text) {
         // Both readings take the same data, so its two entries have to be valid as channels and
         // as search results alike.
         return serviceData<std::optional<std::vector<Channel>>>(text)->size() == 2
             && serviceData<std::optional<std::vector<ChannelSearchResult>>>(text)->size() == 2;
     }},
    {"api_decoders/feed-items.json", [](const QByteArray& text) {
         const auto page = serviceData<FeedItemsPage>(text);
         return !page.items.empty() && !page.topChannels.empty();
     }},
    {"api_decoders/feed-validation.json", [](const QByteArray& text) {
         // Three unrelated records share this text: the validation with its discovered feeds, the
         // refresh result and the profile.
         return !serviceData<FeedValidation>(text).discoveredFeeds.empty()
             && serviceData<RefreshResult>(text).feedCount == 4 && serviceData<UserProfile>(text).id == 9;
     }},
    {"api_decoders/feeds.json", [](const QByteArray& text) {
         // The same list is read as four kinds of entry, so an entry needs the required keys of
         // them together, for example highlight_count for HighlightFeed.
         return !serviceData<std::vector<Feed>>(text).empty() && !serviceData<std::vector<SavedSearchFeed>>(text).empty()
             && !serviceData<std::vector<HighlightFeed>>(text).empty()
             && !serviceData<std::vector<BookmarkSite>>(text).empty();
     }},
    {"api_decoders/highlights.json", [](const QByteArray& text) {
         // The page needs an integer next_cursor beside its items, and CreatedHighlight needs an
         // id and a slug, so the seed has to hold these side by side.
         return !serviceData<HighlightsPage>(text).items.empty() && serviceData<CreatedHighlight>(text).id == 5
             && !serviceData<SavedSearchList>(text).searches.empty();
     }},
    {"api_decoders/newsletter.json", [](const QByteArray& text) {
         // A sender without an unsubscribe record still decodes, with the method "none" and no
         // url. Asking for the url shows that the nested record was really read.
         return serviceData<NewsletterSender>(text).unsubscribe.url
             && !serviceData<NewsletterAddress>(text).address.isEmpty();
     }},
    {"api_decoders/opml-import.json", [](const QByteArray& text) {
         const auto status = serviceData<std::optional<OPMLImportStatus>>(text);
         return status && status->counts.total == 2 && !status->items.empty();
     }},
    {"api_decoders/privacy.json", [](const QByteArray& text) {
         // These patterns are read straight from the top-level object, with no envelope around
         // them.
         return !FeedPrivacyPatterns::decode(JSONObjectReader::fromBytes(text)).urlPatterns.empty();
     }},
    {"api_decoders/search.json", [](const QByteArray& text) {
         const auto result = serviceData<ArticleSearchPage>(text).items.at(0);
         return result.highlight && result.bookmark;
     }},
    {"sign_in/metadata.json",
        [](const QByteArray& text) { return OAuthMetadata::decode(text).registrationEndpoint.has_value(); }},
    {"sign_in/token-answer.json", [](const QByteArray& text) {
         // The tokens inside the answer are decoded as well: the issuer comes from the access
         // token and the display name from the claims of the ID token. Placeholder text in either
         // would leave the JWT code unreached.
         const TokenResponse response = TokenResponse::decode(text);
         const auto identity = JWT::claims(response.idToken);
         // The claims are tested before they are dereferenced; the order of these conditions
         // matters.
         return JWT::issuer(response.accessToken) && identity && JWT::displayName(*identity) && response.expiresIn;
     }},
    {"stored_state/session.json", [](const QByteArray& text) {
         const StoredSession session = StoredSession::decode(text);
         return session.refreshToken && session.idToken && session.expiresAt;
     }},
    {"stored_state/snapshot.json", [](const QByteArray& text) {
         const auto snapshot = StartupCache::Snapshot::decode(JSONObjectReader::fromBytes(text));
         // frontPageItems has to be tested before its first item is reached, and that item needs a
         // publication date for the date decoding to be covered.
         return !snapshot.channels.empty() && !snapshot.allFeeds.empty() && !snapshot.feedsByChannel.empty()
             && snapshot.frontPageItems && snapshot.frontPageItems->at(0).publishedAt && !snapshot.readItemIDs.isEmpty()
             && snapshot.frontPageTopChannels;
     }},
};

// Makes one test per row, numbered by its place in the table, so accounts.json is number 0. A new
// seed file is not checked until it has a row.
INSTANTIATE_TEST_SUITE_P(Seeds, FuzzSeedTest, testing::ValuesIn(seedCases));

} // namespace
