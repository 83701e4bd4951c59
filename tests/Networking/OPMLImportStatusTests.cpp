/*
 * Checks the status of an OPML import from its JSON to the texts and the file made from it.
 * Decoding is strict about the status and its counts but lets an item leave out most keys. The
 * other tests build statuses by hand with failed() and withItems(), then check the summary, the
 * retry rule, the error texts and the OPML file of failed feeds. Tests that format numbers use a
 * fixture, because digit grouping follows the default locale. The file is compared as exact text
 * and also read back with an XML reader.
 */
#include "Networking/OPMLImportStatus.h"
#include "Support/JSONDecodeError.h"
#include "support/RecordJSON.h"

#include <QLocale>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using testing_support::decodeService;

namespace {

// The default locale belongs to the whole process, so it is set to US English for a test and put
// back to the C locale afterwards; otherwise later tests would depend on the order they run in.
class EnglishLocale : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

using OPMLImportStatusTexts = EnglishLocale;

// Builds an item with the status "failed" and no channel id. The fields are given by position, so
// the order has to follow the members of Item. Tests that need another status overwrite it
// afterwards.
OPMLImportStatus::Item failed(QString title, std::optional<QString> url, QString channel = {},
    std::optional<QString> error = std::nullopt, bool isPrivate = false)
{
    return { std::move(title), std::move(url), std::nullopt, std::move(channel), isPrivate, QStringLiteral("failed"),
        std::move(error) };
}

OPMLImportStatus withItems(std::vector<OPMLImportStatus::Item> items)
{
    OPMLImportStatus status;
    status.items = std::move(items);
    return status;
}

// The header ends with a line break and the footer begins with one, so the outlines between them
// have none at the end. With no outlines an empty line remains in the body.
const QString header = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<opml version=\"2.0\">\n"
                                      "  <head><title>Feeds that didn’t import</title></head>\n"
                                      "  <body>\n");
const QString footer = QStringLiteral("\n  </body>\n</opml>\n");

} // namespace

TEST(OPMLImportStatus, DecodesStrictStatusAndLenientItems)
{
    // The first item has only a status, the one key an item cannot do without.
    const auto status = decodeService<OPMLImportStatus>(R"({"id": "imp-1", "filename": "subs.opml", "done": false,
        "counts": {"total": 3, "pending": 1, "added": 1, "already_subscribed": 0, "failed": 1, "invalid": 0},
        "items": [{"status": "added"}, {"title": "T", "url": "u", "channel_id": 4, "channel_name": "C",
                   "is_private": true, "status": "failed", "error": "timeout"}]})");
    EXPECT_EQ(status.id, "imp-1");
    // The order is total, pending, added, already subscribed, failed, invalid; the tables below
    // rely on it too.
    EXPECT_EQ(status.counts, (OPMLImportStatus::Counts { 3, 1, 1, 0, 1, 0 }));
    ASSERT_EQ(status.items.size(), 2u);
    EXPECT_EQ(status.items[0].title, "");
    EXPECT_EQ(status.items[0].channelName, "");
    EXPECT_FALSE(status.items[0].isPrivate);
    EXPECT_FALSE(status.items[0].url);
    EXPECT_EQ(status.items[1].channelID, 4);
    EXPECT_EQ(status.items[1].error, "timeout");
    // The size is asserted first, since the next line reads the first element.
    ASSERT_EQ(status.failedItems().size(), 1u);
    EXPECT_EQ(status.failedItems()[0].title, "T");
}

TEST(OPMLImportStatus, MissingKeysOrWrongTypesFailTheStatus)
{
    const QByteArray counts = R"("counts": {"total": 0, "pending": 0, "added": 0, "already_subscribed": 0, "failed": 0, "invalid": 0})";
    // In order: no done, counts without invalid, an id that is a number, no items, an item without
    // a status, and is_private given as 1, which does not pass for true.
    const QByteArray broken[] = {
        R"({"id": "i", "filename": "f", "items": [], )" + counts + "}",
        R"({"id": "i", "filename": "f", "done": true, "items": [], "counts": {"total": 0, "pending": 0, "added": 0, "already_subscribed": 0, "failed": 0}})",
        R"({"id": 5, "filename": "f", "done": true, "items": [], )" + counts + "}",
        R"({"id": "i", "filename": "f", "done": true, )" + counts + "}",
        R"({"id": "i", "filename": "f", "done": true, "items": [{"title": "no status"}], )" + counts + "}",
        R"({"id": "i", "filename": "f", "done": true, "items": [{"status": "failed", "is_private": 1}], )" + counts + "}",
    };
    for (const auto& json : broken)
        EXPECT_THROW(decodeService<OPMLImportStatus>(json), JSONDecodeError) << json.toStdString();
}

TEST_F(OPMLImportStatusTexts, PluralGroupsDigitsAndCountsOnlyOneAsSingular)
{
    // Only exactly 1 is singular, so 0 and -1 take the plural. The number is grouped by the
    // locale, which turns 1234 into 1,234.
    const std::pair<qint64, const char*> cases[] = {
        { 0, "0 feeds" }, { 1, "1 feed" }, { 2, "2 feeds" }, { -1, "-1 feeds" }, { 1234, "1,234 feeds" },
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(OPMLImportStatus::plural(n, QStringLiteral("feed")), text);
}

TEST_F(OPMLImportStatusTexts, SummaryShowsOnlyTheCountsThatHappened)
{
    struct Case {
        OPMLImportStatus::Counts counts;
        const char* summary;
    };
    // The added count is always shown, even at 0, while the others appear only when they are not
    // zero. Pending links are not mentioned: 8 of them leave just "1 feed added". Invalid links
    // are called skipped. Only the added count goes through digit grouping, hence "1,234" beside
    // "1234" in the last case.
    const Case cases[] = {
        { { 9, 8, 1, 0, 0, 0 }, "1 feed added" },
        { { 6, 0, 3, 2, 1, 4 }, "3 feeds added · 2 already subscribed · 1 failed · 4 skipped" },
        { { 2, 0, 1, 0, 0, 1 }, "1 feed added · 1 skipped" }, // a skipped link is never left unsaid
        { { 0, 0, 0, 0, 2, 0 }, "0 feeds added · 2 failed" },
        { { 0, 0, 1234, 0, 1234, 0 }, "1,234 feeds added · 1234 failed" },
    };
    for (const auto& c : cases) {
        OPMLImportStatus status;
        status.counts = c.counts;
        EXPECT_EQ(status.summary(), QString::fromUtf8(c.summary));
    }
}

TEST(OPMLImportStatus, CanRetryOnlyWhenARetryCanHelp)
{
    // Made by the helper and then relabelled, so it differs from a retryable item by its status
    // alone.
    OPMLImportStatus::Item added = failed("A", QStringLiteral("u"));
    added.status = QStringLiteral("added");
    struct Case {
        const char* name;
        std::vector<OPMLImportStatus::Item> items;
        bool canRetry;
    };
    // A retry can help when at least one item failed, its channel was not deleted, and it has an
    // address or is private. A private feed counts without an address, and an item without an
    // error code counts as well. In the last case the second item is enough, although the first
    // cannot be retried.
    const Case cases[] = {
        { "no items", {}, false },
        { "timed out with an address", { failed("A", QStringLiteral("u"), {}, QStringLiteral("timeout")) }, true },
        { "no error code", { failed("A", QStringLiteral("u")) }, true },
        { "channel deleted", { failed("A", QStringLiteral("u"), {}, QStringLiteral("channel_deleted")) }, false },
        { "private without address", { failed("A", std::nullopt, {}, QStringLiteral("timeout"), true) }, true },
        { "no address, not private", { failed("A", std::nullopt) }, false },
        { "not failed", { added }, false },
        { "one of several", { failed("A", std::nullopt), failed("B", QStringLiteral("u")) }, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(withItems(c.items).canRetry(), c.canRetry) << c.name;
}

TEST(OPMLImportStatus, DescribesEveryErrorCode)
{
    // Codes are matched exactly, case included, so "Timeout" gets the general text and not "Timed
    // out". An empty, absent or unknown code gets that text too, so a new code from the service
    // still has something to show.
    const std::pair<std::optional<QString>, const char*> cases[] = {
        { QStringLiteral("unreachable"), "Couldn’t reach the site" },
        { QStringLiteral("timeout"), "Timed out" },
        { QStringLiteral("not_feed"), "Not a feed" },
        { QStringLiteral("access_denied"), "Needs sign-in" },
        { QStringLiteral("gone"), "Feed no longer exists" },
        { QStringLiteral("http_error"), "The site returned an error" },
        { QStringLiteral("blocked_address"), "Address not allowed" },
        { QStringLiteral("channel_deleted"), "Channel was deleted" },
        { QStringLiteral("private_unavailable"), "Private feed couldn’t be saved" },
        { QStringLiteral("invalid_url"), "Not a valid feed link" },
        { QStringLiteral("credentials_in_url"), "Links with passwords aren’t supported" },
        { QStringLiteral("Timeout"), "Something went wrong" },
        { QStringLiteral(""), "Something went wrong" },
        { std::nullopt, "Something went wrong" },
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(OPMLImportStatus::describe(code), QString::fromUtf8(text)) << code.value_or("(none)").toStdString();
}

TEST(OPMLImportStatus, FailedFeedsFileWithNothingToListIsAnEmptyBody)
{
    OPMLImportStatus::Item added = failed("A", QStringLiteral("u"));
    added.status = QStringLiteral("added");
    // The added item is left out because it did not fail, and the private one because it has no
    // address to write. That same private item would still allow a retry, so the file and
    // canRetry() follow different rules.
    EXPECT_EQ(withItems({ added, failed("B", std::nullopt, {}, {}, true) }).failedFeedsOPML(), header + footer);
}

TEST(OPMLImportStatus, FailedFeedsFileGroupsByChannelInFirstSeenOrder)
{
    // The first and third items share a channel with another between them, so the groups cannot
    // come from neighbouring items alone.
    const auto status = withItems({
        failed("One", QStringLiteral("https://one.example/feed"), QStringLiteral("Tech")),
        failed("", QStringLiteral("https://two.example/feed")),
        failed("Three", QStringLiteral("https://three.example/feed"), QStringLiteral("Tech")),
    });
    // Tech comes first because it was seen first, and the third item joins it instead of opening a
    // second group. The item without a channel goes under "Imported", and its empty title is
    // replaced by its address in both text and title.
    EXPECT_EQ(status.failedFeedsOPML(),
        header
            + QStringLiteral("    <outline text=\"Tech\" title=\"Tech\">\n"
                             "      <outline type=\"rss\" text=\"One\" title=\"One\" xmlUrl=\"https://one.example/feed\"/>\n"
                             "      <outline type=\"rss\" text=\"Three\" title=\"Three\" xmlUrl=\"https://three.example/feed\"/>\n"
                             "    </outline>\n"
                             "    <outline text=\"Imported\" title=\"Imported\">\n"
                             "      <outline type=\"rss\" text=\"https://two.example/feed\" title=\"https://two.example/feed\" "
                             "xmlUrl=\"https://two.example/feed\"/>\n"
                             "    </outline>")
            + footer);
}

TEST(OPMLImportStatus, FailedFeedsFileEscapesAttributesAndStaysWellFormed)
{
    // Besides markup characters, the title has a "%1", which would be replaced if the text were
    // put together with repeated QString::arg calls, and two control characters that XML 1.0 does
    // not allow even in escaped form.
    const QString hostileTitle = QStringLiteral("Q&A <News> \"%1\" \x01\x0b end");
    const QString url = QStringLiteral("https://x.example/feed?a=1&b=2");
    const QString channel = QStringLiteral("The \"Best\" & <Worst>");
    const QString document = withItems({ failed(hostileTitle, url, channel) }).failedFeedsOPML();
    // The control characters are dropped and not replaced, so the spaces on either side of them
    // now stand together.
    EXPECT_TRUE(document.contains(QStringLiteral("text=\"Q&amp;A &lt;News&gt; &quot;%1&quot;  end\"")));
    EXPECT_TRUE(document.contains(QStringLiteral("xmlUrl=\"https://x.example/feed?a=1&amp;b=2\"")));
    EXPECT_TRUE(document.contains(QStringLiteral("<outline text=\"The &quot;Best&quot; &amp; &lt;Worst&gt;\" "
                                                 "title=\"The &quot;Best&quot; &amp; &lt;Worst&gt;\">")));

    // Whatever the names, an XML reader gets them back.
    QXmlStreamReader xml(document);
    QStringList seen;
    // The loop also ends on a parse error, because atEnd() is then true; this is why hasError() is
    // checked before the values are compared.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("outline"))
            seen << xml.attributes().value(QLatin1String("title")).toString()
                 << xml.attributes().value(QLatin1String("xmlUrl")).toString();
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The channel's outline comes first and has no xmlUrl, so it adds an empty string, which
    // compares equal to QString(). The feed's title comes back unescaped, less its control
    // characters.
    EXPECT_EQ(seen, (QStringList { channel, QString(), QStringLiteral("Q&A <News> \"%1\"  end"), url }));
}
