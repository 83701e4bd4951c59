// Feeds arbitrary bytes to every decoder of the service's answers, the way the API client
// reads them. A decoding error is the expected outcome of most inputs; anything else (a crash,
// another exception, undefined behaviour) is a fault.
#include "Networking/APIEnvelope.h"
#include "Networking/ArticleSearchResult.h"
#include "Networking/Bookmark.h"
#include "Networking/Channel.h"
#include "Networking/ChannelSearchResult.h"
#include "Networking/ConnectedAccountsList.h"
#include "Networking/Feed.h"
#include "Networking/FeedItem.h"
#include "Networking/FeedItemsPage.h"
#include "Networking/FeedPrivacyPatterns.h"
#include "Networking/FeedValidation.h"
#include "Networking/Highlight.h"
#include "Networking/NewsletterAddress.h"
#include "Networking/NewsletterSender.h"
#include "Networking/OPMLImportStatus.h"
#include "Networking/OPMLPreview.h"
#include "Networking/ReaderBoilerplate.h"
#include "Networking/RefreshResult.h"
#include "Networking/SavedSearch.h"
#include "Networking/ServiceDate.h"
#include "Networking/UserProfile.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONReader.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

template <class T>
void decode(const JSONObjectReader& json)
{
    try {
        (void)T::decode(json);
    } catch (const JSONDecodeError&) {
    }
}

template <class... Data>
void decodeEnvelopes(const JSONObjectReader& json)
{
    (decode<APIEnvelope<Data>>(json), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Read once: every decoder gets the same document, as each answer of the service would.
    std::optional<JSONObjectReader> json;
    try {
        json.emplace(JSONObjectReader::fromBytes(body, &ServiceDate::decode));
    } catch (const JSONDecodeError&) {
        return 0;
    }
    decodeEnvelopes<UserProfile, std::optional<std::vector<Channel>>, std::vector<Feed>, FeedValidation, RefreshResult,
        FeedItem, FeedItemsPage, ReaderBoilerplate, ArticleSearchPage, SavedSearchList, SavedSearch,
        std::vector<SavedSearchFeed>, BookmarksPage, Bookmark, std::vector<BookmarkSite>,
        std::optional<std::vector<ChannelSearchResult>>, ConnectedAccountsList, ConnectedAccountConnection,
        ConnectedAccountResponse, ConnectedAccountPreviewResponse, OPMLPreview, std::optional<OPMLImportStatus>,
        HighlightsPage, std::vector<HighlightFeed>, CreatedHighlight, NewsletterAddress, NewsletterSender>(*json);
    decode<FeedPrivacyPatterns>(*json);
    return 0;
}
