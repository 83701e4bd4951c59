/*
 * Checks that a list of text blocks is decoded strictly, with no defaults, and written back with
 * the same values.
 */
#include "Networking/ReaderBoilerplate.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"

#include <gtest/gtest.h>

using testing_support::decodeService;
using testing_support::encoded;

TEST(ReaderBoilerplate, DecodesStrictlyAllOrNothing)
{
    EXPECT_TRUE(decodeService<ReaderBoilerplate>(R"({"blocks": []})").blocks.empty());
    // The blocks key and all three texts of a block are required, and null does not stand in for
    // any of them. In the last case a good first block does not save the list.
    const char* const broken[] = {
        "{}",
        R"({"blocks": null})",
        R"({"blocks": {}})",
        R"({"blocks": [{"text": "a", "shape": "b"}]})",
        R"({"blocks": [{"text": "a", "shape": null, "side": "c"}]})",
        R"({"blocks": [{"text": "a", "shape": "b", "side": "c"}, {"text": 1, "shape": "b", "side": "c"}]})",
    };
    for (const char* json : broken)
        EXPECT_THROW(decodeService<ReaderBoilerplate>(json), JSONDecodeError) << json;
}

TEST(ReaderBoilerplate, PassesBlocksOnUnchanged)
{
    const auto record = decodeService<ReaderBoilerplate>(
        R"({"blocks": [{"side": "end", "text": "Sign up", "shape": "p", "extra": 1}, {"text": "", "shape": "", "side": ""}]})");
    ASSERT_EQ(record.blocks.size(), 2u);
    // Unknown keys are dropped and the key order is fixed, but empty texts are kept as they came.
    EXPECT_EQ(encoded(record),
        R"({"blocks":[{"text":"Sign up","shape":"p","side":"end"},{"text":"","shape":"","side":""}]})");
    EXPECT_EQ(encoded(ReaderBoilerplate {}), R"({"blocks":[]})");
}
