/*
 * Decodes an import's progress from JSON and derives from it a summary line, a retry decision,
 * error texts and an OPML file of the failed feeds. The summary reads the counts, while the retry
 * decision and the file read the items; the two come from separate JSON fields and are not
 * compared with each other. The derived methods change nothing, so they can run in any order once
 * the status is decoded.
 */
#include "Networking/OPMLImportStatus.h"

#include "Support/JSONReader.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace {

bool isXMLCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Text for a double-quoted attribute. Characters XML cannot hold at all (control characters,
// lone surrogates) are left out, since no reader would open the file otherwise.
QString opmlAttribute(const QString& text)
{
    QString result;
    result.reserve(text.size());
    // Working on code points keeps a character above 0xFFFF whole; as two separate surrogates,
    // both halves would fail the test below and be dropped.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const char32_t c = codePoint;
        if (!isXMLCharacter(c))
            continue;
        // Each source character is handled once, so the ampersand of an entity written here is not
        // escaped again.
        switch (c) {
        case U'&':
            result += QLatin1String("&amp;");
            break;
        case U'<':
            result += QLatin1String("&lt;");
            break;
        case U'>':
            result += QLatin1String("&gt;");
            break;
        case U'"':
            result += QLatin1String("&quot;");
            break;
        default:
            result += QString::fromUcs4(&c, 1);
        }
    }
    return result;
}

QString failedFeedLine(const OPMLImportStatus::Item& item)
{
    // The item must have an address, since it is dereferenced without a test; failedFeedsOPML
    // passes only such items. The address also stands in for an empty title.
    const QString name = opmlAttribute(item.title.isEmpty() ? *item.url : item.title);
    // Both values go in through a single arg call, so a "%2" inside a title stays text; with
    // chained calls the second would replace it.
    return QStringLiteral("      <outline type=\"rss\" text=\"%1\" title=\"%1\" xmlUrl=\"%2\"/>")
        .arg(name, opmlAttribute(*item.url));
}

} // namespace

OPMLImportStatus::Counts OPMLImportStatus::Counts::decode(const JSONObjectReader& json)
{
    Counts counts;
    counts.total = json.int64(QStringLiteral("total"));
    counts.pending = json.int64(QStringLiteral("pending"));
    counts.added = json.int64(QStringLiteral("added"));
    counts.alreadySubscribed = json.int64(QStringLiteral("already_subscribed"));
    counts.failed = json.int64(QStringLiteral("failed"));
    counts.invalid = json.int64(QStringLiteral("invalid"));
    return counts;
}

OPMLImportStatus::Item OPMLImportStatus::Item::decode(const JSONObjectReader& json)
{
    Item item;
    // An empty title or channel name is allowed: the failed-feeds file puts the address or
    // "Imported" in its place.
    item.title = json.string(QStringLiteral("title"), QString());
    item.url = json.optionalString(QStringLiteral("url"));
    item.channelID = json.optionalInt64(QStringLiteral("channel_id"));
    item.channelName = json.string(QStringLiteral("channel_name"), QString());
    item.isPrivate = json.boolean(QStringLiteral("is_private"), false);
    item.status = json.string(QStringLiteral("status"));
    item.error = json.optionalString(QStringLiteral("error"));
    return item;
}

OPMLImportStatus OPMLImportStatus::decode(const JSONObjectReader& json)
{
    OPMLImportStatus status;
    status.id = json.string(QStringLiteral("id"));
    status.filename = json.string(QStringLiteral("filename"));
    status.done = json.boolean(QStringLiteral("done"));
    status.counts = Counts::decode(json.object(QStringLiteral("counts")));
    status.items = json.array(QStringLiteral("items"), &Item::decode);
    return status;
}

std::vector<OPMLImportStatus::Item> OPMLImportStatus::failedItems() const
{
    std::vector<Item> failed;
    std::copy_if(items.begin(), items.end(), std::back_inserter(failed),
        [](const Item& item) { return item.status == QLatin1String("failed"); });
    return failed;
}

QString OPMLImportStatus::summary() const
{
    // The added part is there even at zero, so the line is never empty; the others appear only
    // above zero. With added 1, failed 2 and invalid 3 it reads "1 feed added · 2 failed · 3
    // skipped".
    QStringList parts { plural(counts.added, QStringLiteral("feed")) + QStringLiteral(" added") };
    if (counts.alreadySubscribed > 0)
        parts.append(QString::number(counts.alreadySubscribed) + QStringLiteral(" already subscribed"));
    if (counts.failed > 0)
        parts.append(QString::number(counts.failed) + QStringLiteral(" failed"));
    if (counts.invalid > 0)
        parts.append(QString::number(counts.invalid) + QStringLiteral(" skipped"));
    return parts.join(QStringLiteral(" · "));
}

bool OPMLImportStatus::canRetry() const
{
    // All the conditions must hold for the same item. An absent error compares unequal to
    // "channel_deleted", so a failure without a code can still be retried.
    return std::any_of(items.begin(), items.end(), [](const Item& item) {
        return item.status == QLatin1String("failed") && item.error != QStringLiteral("channel_deleted")
            && (item.url || item.isPrivate);
    });
}

QString OPMLImportStatus::failedFeedsOPML() const
{
    // A vector rather than a map keeps the channels in the order of their first failed feed. Feeds
    // of channels A, B and A give two folders, A with two lines and then B with one.
    std::vector<std::pair<QString, QStringList>> folders;
    for (const Item& item : failedItems()) {
        if (!item.url)
            continue;
        // Grouping goes by this name and not by channel id, so feeds without a channel name join
        // those of a channel called "Imported".
        const QString folderName = item.channelName.isEmpty() ? QStringLiteral("Imported") : item.channelName;
        auto folder = std::find_if(folders.begin(), folders.end(),
            [&](const auto& entry) { return entry.first == folderName; });
        // Inserting may move the vector's storage, so the iterator is replaced by the one insert
        // returns for the new entry.
        if (folder == folders.end())
            folder = folders.insert(folders.end(), { folderName, {} });
        folder->second.append(failedFeedLine(item));
    }

    QStringList blocks;
    for (const auto& [name, lines] : folders) {
        // The name is escaped only here, after grouping on the raw text. The feed lines are added
        // once arg has run, so percent signs in them are not taken for placeholders.
        blocks.append(QStringLiteral("    <outline text=\"%1\" title=\"%1\">\n").arg(opmlAttribute(name))
            + lines.join(QLatin1Char('\n')) + QStringLiteral("\n    </outline>"));
    }
    // When no failed feed has an address this still gives a whole document, with an empty line in
    // its body.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<opml version=\"2.0\">\n"
                          "  <head><title>Feeds that didn’t import</title></head>\n"
                          "  <body>\n")
        + blocks.join(QLatin1Char('\n')) + QStringLiteral("\n  </body>\n</opml>\n");
}

QString OPMLImportStatus::describe(const std::optional<QString>& error)
{
    static const std::pair<const char*, const char*> texts[] = {
        { "unreachable", "Couldn’t reach the site" },
        { "timeout", "Timed out" },
        { "not_feed", "Not a feed" },
        { "access_denied", "Needs sign-in" },
        { "gone", "Feed no longer exists" },
        { "http_error", "The site returned an error" },
        { "blocked_address", "Address not allowed" },
        { "channel_deleted", "Channel was deleted" },
        { "private_unavailable", "Private feed couldn’t be saved" },
        { "invalid_url", "Not a valid feed link" },
        { "credentials_in_url", "Links with passwords aren’t supported" },
    };
    // An absent code and one not in the table share the general text at the end, so an unfamiliar
    // code still shows something.
    if (error) {
        for (const auto& [code, text] : texts) {
            if (*error == QLatin1String(code))
                return QString::fromUtf8(text);
        }
    }
    return QStringLiteral("Something went wrong");
}

QString OPMLImportStatus::plural(qint64 n, const QString& word)
{
    // The locale may group digits: in US English 1200 gives "1,200 feeds". Zero takes the plural.
    return QLocale().toString(n) + QLatin1Char(' ') + word + (n == 1 ? QString() : QStringLiteral("s"));
}
