/*
 * Pins down the formats that sidebar drags put on the pasteboard: the type names, the decimal ids
 * and the JSON of a feed drag. Values are written as raw bytes and read back through decimalID and
 * FeedDrag::decode, which must answer nullopt for input that does not match exactly. No view or
 * event loop is involved.
 */
#include "UI/Sidebar/FeedDrag.h"
#include "UI/Sidebar/PasteboardType.h"

#include <QMimeData>
#include <gtest/gtest.h>

namespace {

TEST(PasteboardType, TypesEndInTheirOwnComponentUnderOnePrefix)
{
    const QString channel = PasteboardType::quenlarkChannel();
    EXPECT_TRUE(channel.endsWith(QStringLiteral(".channel-order")));
    EXPECT_TRUE(PasteboardType::quenlarkSavedSearch().endsWith(QStringLiteral(".saved-search-order")));
    EXPECT_TRUE(PasteboardType::quenlarkFeed().endsWith(QStringLiteral(".feed-order")));
    // Cutting "channel-order" (13 characters) and "feed-order" (10) leaves the shared prefix with
    // its final dot, which must be the same for both.
    EXPECT_EQ(channel.chopped(13), PasteboardType::quenlarkFeed().chopped(10));
}

TEST(PasteboardType, IDsAreReadAsStrictDecimalIntegers)
{
    struct Case {
        const char* text;
        std::optional<qint64> id;
    };
    // An optional sign followed by digits is accepted, and nothing may surround it. The largest
    // qint64 is still read, while the number one above it gives nullopt instead of wrapping round.
    const Case cases[] = {
        { "12", 12 },
        { "+12", 12 },
        { "-3", -3 },
        { "9223372036854775807", std::numeric_limits<qint64>::max() },
        { "9223372036854775808", std::nullopt },
        { "", std::nullopt },
        { "+", std::nullopt },
        { " 12", std::nullopt },
        { "12 ", std::nullopt },
        { "1e3", std::nullopt },
        { "0x1f", std::nullopt },
        { "12.0", std::nullopt },
    };
    for (const Case& c : cases) {
        QMimeData data;
        data.setData(PasteboardType::quenlarkChannel(), QByteArray(c.text));
        EXPECT_EQ(PasteboardType::decimalID(data, PasteboardType::quenlarkChannel()), c.id) << c.text;
    }
    QMimeData other;
    // The text is a valid id, so only the type it is stored under can be the reason for the
    // refusal.
    other.setData(PasteboardType::quenlarkSavedSearch(), "12");
    EXPECT_EQ(PasteboardType::decimalID(other, PasteboardType::quenlarkChannel()), std::nullopt)
        << "another type's id is no id";
}

TEST(FeedDrag, RoundTripsAndRefusesAnythingButTwoIntegers)
{
    const FeedDrag drag { 12, 345 };
    // Compares the exact bytes: compact JSON with channelID ahead of feedID. The initialiser uses
    // the same order, channel 12 and then feed 345.
    EXPECT_EQ(drag.encode(), QByteArray(R"({"channelID":12,"feedID":345})"));
    EXPECT_EQ(FeedDrag::decode(drag.encode()), drag);

    struct Case {
        const char* json;
        std::optional<FeedDrag> drag;
    };
    // The first case has its keys in the other order plus an unknown one, and still yields channel
    // 2 and feed 1. In the others a missing key, a string, a fraction, a null or a non-object is
    // refused and not converted.
    const Case cases[] = {
        { R"({"feedID":1,"channelID":2,"extra":"x"})", FeedDrag { 2, 1 } },
        { R"({"channelID":2})", std::nullopt },
        { R"({"feedID":1})", std::nullopt },
        { R"({"channelID":"2","feedID":1})", std::nullopt },
        { R"({"channelID":2.5,"feedID":1})", std::nullopt },
        { R"({"channelID":null,"feedID":1})", std::nullopt },
        { R"([2,1])", std::nullopt },
        { "", std::nullopt },
        { "{", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FeedDrag::decode(QByteArray(c.json)), c.drag) << c.json;
}

} // namespace
