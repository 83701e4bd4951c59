/*
 * Fetches pages from a local demo service and checks what comes back, what was sent and how
 * failures are reported. Each test gets a fresh fetcher from the fixture and blocks on its result
 * with await, which also rethrows a failed fetch. The request checks read what the service
 * recorded, so they come after the fetch has finished. A refused address or page ends in a
 * TransportError, an unsuccessful status in an ExtractionError.
 */
#include "LocalService.h"
#include "Networking/TransportError.h"
#include "Reader/ExtractionError.h"
#include "Reader/PublisherPageFetcher.h"
#include "support/Await.h"
#include "support/DemoPages.h"

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::demoPage;

namespace {

class PublisherPageFetcherTest : public ::testing::Test {
protected:
    PublisherPageFetcher fetcher;
};

struct Redirect {
    const char* name;
    QString requested;
    QString reached;
};

// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class PublisherPageRedirect : public PublisherPageFetcherTest, public ::testing::WithParamInterface<Redirect> { };

// The page's address is where the redirects ended, with the requested fragment unless the
// final address has one of its own.
TEST_P(PublisherPageRedirect, PageAddressIsTheFinalOne)
{
    const PublisherPage fetched = await(fetcher.fetch(demoPage(GetParam().requested)));
    EXPECT_EQ(fetched.address, demoPage(GetParam().reached));
    EXPECT_TRUE(fetched.html.contains(QStringLiteral("The article that the redirects lead to.")));
}

// Fragments are not sent to the server, so the fetcher has to carry them over itself:
// moved#part%202 ends as article#part%202, still encoded. A fragment in the redirect's target
// replaces the requested one, so #mine gives way to #own.
INSTANTIATE_TEST_SUITE_P(PublisherPageFetcher, PublisherPageRedirect,
    ::testing::Values(
        Redirect { "NoRedirect", QStringLiteral("article"), QStringLiteral("article") },
        Redirect { "Redirected", QStringLiteral("moved"), QStringLiteral("article") },
        Redirect { "RequestedFragmentCarriedOver", QStringLiteral("moved#part%202"), QStringLiteral("article#part%202") },
        Redirect { "FinalFragmentKept", QStringLiteral("moved-with-fragment#mine"), QStringLiteral("article#own") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublisherPageFetcherTest, PageIsReadAnonymouslyWithTheBotUserAgent)
{
    // The first answer sets a cookie and redirects; the second request must not carry it.
    await(fetcher.fetch(demoPage(QStringLiteral("moved"))));
    const auto request = testing_support::demoPagesService().lastRequest(QStringLiteral("GET"), QStringLiteral("/demo-pages/article"));
    // The request is dereferenced below, so the test has to stop here if none was recorded.
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->header("Cookie").isEmpty());
    EXPECT_TRUE(request->header("Authorization").isEmpty());
    EXPECT_EQ(request->header("User-Agent"), QByteArray("Quenlark/1.0 (Mozilla/5.0 compatible; QuenlarkBot/1.0)"));
    // A second fetch with the same fetcher shows that the cookie is not kept between fetches
    // either.
    await(fetcher.fetch(demoPage(QStringLiteral("article"))));
    EXPECT_TRUE(testing_support::demoPagesService().lastRequest(QStringLiteral("GET"), QStringLiteral("/demo-pages/article"))->header("Cookie").isEmpty());
}

struct Refusal {
    const char* name;
    // A function, so that demoPage is called when the test runs and not while the parameter list
    // is built.
    std::function<QUrl()> address;
};

class PublisherPageRefusal : public PublisherPageFetcherTest, public ::testing::WithParamInterface<Refusal> { };

// Only web pages are read, nothing over the size limit, and no credentials are sent.
TEST_P(PublisherPageRefusal, FailsWithATransportError)
{
    // An ExtractionError would fail here too, which keeps refusals apart from bad statuses.
    EXPECT_THROW(await(fetcher.fetch(GetParam().address())), TransportError);
}

INSTANTIATE_TEST_SUITE_P(PublisherPageFetcher, PublisherPageRefusal,
    ::testing::Values(
        Refusal { "RedirectToAFile", [] { return demoPage(QStringLiteral("to-file")); } },
        Refusal { "LargerThanTheLimit", [] { return demoPage(QStringLiteral("large")); } },
        Refusal { "FileAddress", [] { return QUrl(QStringLiteral("file:///etc/hostname")); } },
        Refusal { "OtherScheme", [] { return QUrl(QStringLiteral("ftp://127.0.0.1/page.html")); } },
        Refusal { "Credentials", [] {
            QUrl address = demoPage(QStringLiteral("article"));
            // The same page without user info loads in the NoRedirect case, so the user info alone
            // causes the refusal.
            address.setUserInfo(QStringLiteral("user:secret"));
            return address;
        } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PublisherPageFetcherTest, StatusOutsideSuccessGivesNoArticle)
{
    try {
        await(fetcher.fetch(demoPage(QStringLiteral("no-such-page"))));
        // Without this a fetch that succeeds would skip the handler and pass. An exception of
        // another type leaves the test and is reported by the framework.
        FAIL() << "the fetch succeeded";
    } catch (const ExtractionError& error) {
        EXPECT_EQ(error.kind(), ExtractionError::Kind::navigationFailed);
        EXPECT_EQ(error.message(), QStringLiteral("The publisher did not return an article"));
    }
}

} // namespace
