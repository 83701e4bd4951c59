#include "Support/SearchText.h"

#include <gtest/gtest.h>

namespace {

using Part = SearchText::Part;

} // namespace

TEST(SearchTextParts, SplitsMarkedRuns)
{
    struct Case {
        const char* text;
        std::vector<Part> parts;
    };
    const Case cases[] = {
        { "", {} },
        { "plain text", { { "plain text", false } } },
        { "<mark>a</mark>", { { "a", true } } },
        { "x<mark></mark>y", { { "x", false }, { "", true }, { "y", false } } },
        { "<mark>a</mark><mark>b</mark>", { { "a", true }, { "b", true } } },
        { "<mark>a<mark>b</mark>c</mark>", { { "a<mark>b", true }, { "c</mark>", false } } },
        { "a <mark>b", { { "a <mark>b", false } } },
        { "<MARK>a</MARK>", { { "<MARK>a</MARK>", false } } },
        { "<mark class=\"x\">a</mark>", { { "<mark class=\"x\">a</mark>", false } } },
        { "one <mark>two\nlines</mark> &amp; <mark>&amp;</mark>", { { "one ", false }, { "two\nlines", true }, { " &amp; ", false }, { "&amp;", true } } },
        { "\xF0\x9F\x8C\x8A <mark>\xF0\x9F\x8C\x8A</mark>!", { { "\xF0\x9F\x8C\x8A ", false }, { "\xF0\x9F\x8C\x8A", true }, { "!", false } } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchText::parts(QString::fromUtf8(c.text)), c.parts) << c.text;
}
