/*
 * Checks that PageCharset::decode picks a page's character set from its byte order mark, its
 * Content-Type header, a meta tag in the body or the UTF-8 fallback, one table row to a test.
 */
#include "Reader/PageCharset.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace {

struct Declared {
    const char* name;
    QByteArray body;
    QByteArray contentType;
    // A byte order mark is left out of the decoded text, while a meta tag stays in it.
    QString text;
};

class PageCharsetCase : public ::testing::TestWithParam<Declared> { };

TEST_P(PageCharsetCase, DecodesTheDeclaredCharacterSet)
{
    EXPECT_EQ(PageCharset::decode(GetParam().body, GetParam().contentType), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(PageCharset, PageCharsetCase,
    ::testing::Values(
        Declared { "HeaderWindows1252", "caf\xE9 \x93q\x94", "text/html; charset=windows-1252", QStringLiteral("caf\u00e9 \u201cq\u201d") },
        // Browsers read Latin-1 labels as Windows-1252.
        Declared { "HeaderLatin1QuotedLabel", "\x93q\x94", "text/html; charset=\"ISO-8859-1\"", QStringLiteral("\u201cq\u201d") },
        Declared { "MetaShiftJIS", "<meta charset=Shift_JIS>\x93\xFA\x96\x7B", "text/html", QStringLiteral("<meta charset=Shift_JIS>\u65e5\u672c") },
        Declared { "MetaHttpEquiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\xE9",
            "", QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\u00e9") },
        Declared { "HeaderWinsOverMeta", "<meta charset=Shift_JIS>\xC3\xA9", "text/html; charset=utf-8", QStringLiteral("<meta charset=Shift_JIS>\u00e9") },
        Declared { "ByteOrderMarkWinsOverHeader", "\xEF\xBB\xBF\xC3\xA9", "text/html; charset=windows-1252", QStringLiteral("\u00e9") },
        Declared { "MetaCannotClaimUTF16", "<meta charset=utf-16>\xC3\xA9", "text/html", QStringLiteral("<meta charset=utf-16>\u00e9") },
        Declared { "UnknownLabelIsUTF8", "\xC3\xA9", "text/html; charset=no-such-set", QStringLiteral("\u00e9") },
        Declared { "UndeclaredInvalidUTF8", "caf\xE9!", "text/html", QStringLiteral("caf\ufffd!") }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
