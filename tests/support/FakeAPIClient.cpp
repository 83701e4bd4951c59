/*
 * Gives a test the single request its scripted transport recorded, and reports any other count.
 */
#include "support/FakeAPIClient.h"

#include <gtest/gtest.h>

namespace testing_support {

const FakeAPITransport::Sent& FakeAPIClient::onlyRequest() const
{
    EXPECT_EQ(transport->sent.size(), 1u);
    // EXPECT_EQ records a failure but carries on, and back() on an empty vector is undefined.
    if (transport->sent.empty())
        throw std::logic_error("no request was sent");
    return transport->sent.back();
}

} // namespace testing_support
