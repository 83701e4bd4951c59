/*
 * Checks how the service's wrapper of status, message and data is decoded, and when a
 * JSONDecodeError is thrown instead. The decode helper parses the text into a reader and passes it
 * to the envelope for the chosen payload type, so the same text can be tried with an optional and
 * with a required payload.
 */
#include "Networking/APIEnvelope.h"
#include "Networking/Channel.h"
#include "Networking/UserProfile.h"
#include "Support/JSONDecodeError.h"

#include <gtest/gtest.h>

namespace {

template <class T>
APIEnvelope<T> decode(const char* json)
{
    return APIEnvelope<T>::decode(JSONObjectReader::fromBytes(QByteArray(json)));
}

using OptionalChannels = std::optional<std::vector<Channel>>;

TEST(APIEnvelope, NullDataIsAbsentOnlyForOptionalPayloads)
{
    EXPECT_FALSE(decode<OptionalChannels>(R"({"status":"ok","data":null})").data);
    EXPECT_THROW(decode<UserProfile>(R"({"status":"ok","data":null})"), JSONDecodeError);
    EXPECT_THROW(decode<std::vector<Channel>>(R"({"status":"ok","data":null})"), JSONDecodeError);
}

TEST(APIEnvelope, StatusAndDataAreRequired)
{
    // The status is missing, null, and of the wrong type.
    for (const char* json : { R"({"data":{}})", R"({"status":null,"data":{}})", R"({"status":1,"data":{}})" }) {
        EXPECT_THROW(decode<UserProfile>(json), JSONDecodeError) << json;
        EXPECT_THROW(decode<OptionalChannels>(json), JSONDecodeError) << json;
    }
    EXPECT_THROW(decode<UserProfile>(R"({"status":"ok"})"), JSONDecodeError);
    // An optional payload accepts null but not a missing key.
    EXPECT_THROW(decode<OptionalChannels>(R"({"status":"ok"})"), JSONDecodeError);
}

TEST(APIEnvelope, DecodesPayloadStatusAndMessage)
{
    // The status is only carried along: "error" does not keep the data from being decoded, and the
    // unknown key is ignored.
    const auto envelope = decode<OptionalChannels>(
        R"({"status":"error","message":"odd","data":[{"id":1,"name":"A"},{"id":2,"name":"B"}],"extra":true})");
    EXPECT_EQ(envelope.status, QStringLiteral("error"));
    EXPECT_EQ(envelope.message, QStringLiteral("odd"));
    ASSERT_TRUE(envelope.data);
    ASSERT_EQ(envelope.data->size(), 2u);
    EXPECT_EQ(envelope.data->at(1).name, QStringLiteral("B"));

    const auto profile = decode<UserProfile>(R"({"status":"ok","data":{"id":5}})");
    EXPECT_EQ(profile.data.id, 5);
    EXPECT_FALSE(profile.message);
}

TEST(APIEnvelope, OneBadEntryFailsTheWholeList)
{
    // The second entry has no name. The list is not shortened to the good ones.
    EXPECT_THROW(decode<OptionalChannels>(R"({"status":"ok","data":[{"id":1,"name":"A"},{"id":2}]})"), JSONDecodeError);
    // A single object is not taken for a list of one.
    EXPECT_THROW(decode<std::vector<Channel>>(R"({"status":"ok","data":{"id":1,"name":"A"}})"), JSONDecodeError);
}

} // namespace
