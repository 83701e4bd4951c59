/*
 * Turns the service's JSON for a connected account into values and then words those values for
 * display. Decoding runs top down: the account reads its own keys and hands nested objects and
 * arrays to the decoders of the nested types. Optional values replace missing ones, so the text
 * methods can tell an absent value from a real one. Those methods read the decoded fields without
 * changing them, and the time they compare against is passed in, so the same account and time give
 * the same status line.
 */
#include "Networking/ConnectedAccount.h"

#include "Networking/OPMLImportStatus.h"
#include "Networking/ServiceDate.h"
#include "Support/JSONReader.h"

#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <algorithm>

namespace {
// The service's dates travel as text; one the client cannot read is treated as unknown.
std::optional<QDateTime> accountDate(const JSONObjectReader& json, const QString& key)
{
    // An absent key and a text the parser rejects both end as an empty optional, so callers cannot
    // tell the two apart.
    const auto text = json.optionalString(key);
    return text ? ServiceDate::parse(*text) : std::nullopt;
}
}

// Looks the text up row by row with an exact, case-sensitive comparison. The "unknown" row gives
// the same result as the fallback, so a status missing from the table behaves as if the service
// had sent "unknown".
ConnectedAccountStatus connectedAccountStatus(const QString& raw)
{
    static const std::pair<const char*, ConnectedAccountStatus> statuses[] = {
        { "setup", ConnectedAccountStatus::setup },
        { "active", ConnectedAccountStatus::active },
        { "error", ConnectedAccountStatus::error },
        { "auth_failed", ConnectedAccountStatus::authFailed },
        { "review", ConnectedAccountStatus::review },
        { "unknown", ConnectedAccountStatus::unknown },
    };
    for (const auto& [text, status] : statuses) {
        if (raw == QLatin1String(text))
            return status;
    }
    return ConnectedAccountStatus::unknown;
}

// Everything but apply becomes "keep", so a further case in the enum needs its own branch here or
// it would be sent as "keep".
QString rawValue(ConnectedAccountReviewAction action)
{
    return action == ConnectedAccountReviewAction::apply ? QStringLiteral("apply") : QStringLiteral("keep");
}

// The values are listed in the order in which the struct declares its fields; since all three are
// integers, a swapped pair would still compile.
ConnectedAccount::Counts ConnectedAccount::Counts::decode(const JSONObjectReader& json)
{
    return { json.int64(QStringLiteral("feeds"), 0), json.int64(QStringLiteral("pending"), 0),
        json.int64(QStringLiteral("failed"), 0) };
}

// The id is read without a fallback, as a channel cannot be told from others without it, while a
// missing name or slug becomes empty text.
ConnectedAccount::ChannelRef ConnectedAccount::ChannelRef::decode(const JSONObjectReader& json)
{
    return { json.int64(QStringLiteral("id")), json.string(QStringLiteral("name"), QString()),
        json.string(QStringLiteral("slug"), QString()) };
}

ConnectedAccount::FolderFeed ConnectedAccount::FolderFeed::decode(const JSONObjectReader& json)
{
    return { json.string(QStringLiteral("title"), QString()), json.boolean(QStringLiteral("pending"), false) };
}

ConnectedAccount::Folder ConnectedAccount::Folder::decode(const JSONObjectReader& json)
{
    Folder folder;
    folder.key = json.string(QStringLiteral("key"), QString());
    folder.name = json.string(QStringLiteral("name"), QString());
    folder.skipped = json.boolean(QStringLiteral("skipped"), false);
    // A folder without a channel object keeps the optional empty, which stays distinct from a
    // channel with blank names.
    if (const auto channel = json.optionalObject(QStringLiteral("channel")))
        folder.channel = ChannelRef::decode(*channel);
    folder.feeds = json.arrayOrEmpty(QStringLiteral("feeds"), &FolderFeed::decode);
    // The feeds must be decoded before this line because their number is the fallback. With three
    // feeds listed and no "feed_count", the total is 3 and feedsText adds no "more" part.
    folder.feedCount = json.int64(QStringLiteral("feed_count"), qint64(folder.feeds.size()));
    return folder;
}

// A failure without a code is filed under "internal", so the error field has a code even when the
// service names none. The URL stays optional, unlike the other texts.
ConnectedAccount::Failure ConnectedAccount::Failure::decode(const JSONObjectReader& json)
{
    return { json.string(QStringLiteral("title"), QString()), json.optionalString(QStringLiteral("url")),
        json.string(QStringLiteral("folder"), QString()), json.string(QStringLiteral("error"), QStringLiteral("internal")) };
}

ConnectedAccount ConnectedAccount::decode(const JSONObjectReader& json)
{
    ConnectedAccount account;
    account.id = json.string(QStringLiteral("id"));
    account.providerID = json.string(QStringLiteral("provider"));
    // Needs providerID from the line above. The raw text is kept next to the parsed provider
    // because providerName falls back to it when the lookup finds nothing.
    account.provider = ConnectedAccountProvider::fromRawValue(account.providerID);
    account.username = json.string(QStringLiteral("username"), QString());
    account.serverURL = json.optionalString(QStringLiteral("server_url"));
    // Without a status key the field keeps its initial value, unknown, which is also what an
    // unfamiliar text gives.
    if (const auto status = json.optionalString(QStringLiteral("status")))
        account.status = connectedAccountStatus(*status);
    account.error = json.optionalString(QStringLiteral("error"));
    account.syncing = json.boolean(QStringLiteral("syncing"), false);
    account.lastSyncedAt = accountDate(json, QStringLiteral("last_synced_at"));
    account.nextSyncAt = accountDate(json, QStringLiteral("next_sync_at"));
    account.pendingRemovals = json.int64(QStringLiteral("pending_removals"), 0);
    // When the object is missing the three counts keep their zeros, so needsPolling sees no
    // pending feeds.
    if (const auto counts = json.optionalObject(QStringLiteral("counts")))
        account.counts = Counts::decode(*counts);
    account.folders = json.arrayOrEmpty(QStringLiteral("folders"), &Folder::decode);
    account.failures = json.arrayOrEmpty(QStringLiteral("failures"), &Failure::decode);
    account.createdAt = accountDate(json, QStringLiteral("created_at"));
    return account;
}

QString ConnectedAccount::providerName() const
{
    return provider ? provider->displayName() : providerID;
}

// Picks one line by priority. Setup, a refused sign-in and a review need the person to act, so
// they return from the switch even while a sync is running. After that a running sync hides the
// previous error, then comes the error itself, and the time of the last sync is used when nothing
// else applies.
QString ConnectedAccount::statusText(const QDateTime& now) const
{
    // Trimming first makes an error of blanks count as no error, so the built-in sentences are
    // used instead of an empty line.
    const QString trimmedError = error.value_or(QString()).trimmed();
    switch (status) {
    case ConnectedAccountStatus::setup:
        return QStringLiteral("Setup isn’t finished. Choose where each folder goes to start syncing.");
    case ConnectedAccountStatus::authFailed:
        if (!trimmedError.isEmpty())
            return trimmedError;
        return providerName() + QStringLiteral(" didn’t accept the saved sign-in. Reconnect to resume syncing.");
    case ConnectedAccountStatus::review:
        return QStringLiteral("Syncing is paused until you review ")
            + OPMLImportStatus::plural(pendingRemovals, QStringLiteral("removed feed")) + QLatin1Char('.');
    // These cases leave the switch because their text also depends on whether a sync is running.
    // They are listed instead of using a default label, so a compiler can warn when a new status
    // is not handled.
    case ConnectedAccountStatus::error:
    case ConnectedAccountStatus::active:
    case ConnectedAccountStatus::unknown:
        break;
    }
    if (syncing)
        return QStringLiteral("Syncing…");
    if (status == ConnectedAccountStatus::error) {
        // The closing sentence is appended to the service's text and to the built-in one alike, so
        // both need to be complete sentences.
        return (trimmedError.isEmpty() ? QStringLiteral("The last sync didn’t finish.") : trimmedError)
            + QStringLiteral(" Quenlark will try again.");
    }
    if (!lastSyncedAt)
        return QStringLiteral("Not synced yet");
    return QStringLiteral("Last synced ") + relative(*lastSyncedAt, now);
}

// Only a count of exactly 1 takes the singular. Three removals at Feedbin read "3 feeds were
// unsubscribed on Feedbin. Remove them from your Quenlark channels, or keep them in Quenlark and
// stop tracking them?"
QString ConnectedAccount::reviewText() const
{
    const bool one = pendingRemovals == 1;
    const QString subject = one ? QStringLiteral("1 feed was") : QLocale().toString(pendingRemovals) + QStringLiteral(" feeds were");
    const QString pronoun = one ? QStringLiteral("it") : QStringLiteral("them");
    return subject + QStringLiteral(" unsubscribed on ") + providerName() + QStringLiteral(". Remove ") + pronoun
        + QStringLiteral(" from your Quenlark channels, or keep ") + pronoun
        + QStringLiteral(" in Quenlark and stop tracking ") + pronoun + QLatin1Char('?');
}

QString ConnectedAccount::feedsSummary() const
{
    // Skipped folders are left out of the folder number only; the feed number is the service's own
    // count and is not reduced for them. With every folder skipped the " in …" part is dropped.
    const auto folderCount = std::count_if(folders.begin(), folders.end(), [](const Folder& f) { return !f.skipped; });
    QString summary = OPMLImportStatus::plural(counts.feeds, QStringLiteral("feed"));
    if (folderCount > 0)
        summary += QStringLiteral(" in ") + OPMLImportStatus::plural(folderCount, QStringLiteral("folder"));
    return summary;
}

QString ConnectedAccount::folderTitle(const Folder& folder) const
{
    // The empty key is tested before the name, so feeds outside a folder get this title whatever
    // name came with them. A real folder without a name shows its key.
    if (folder.key.isEmpty())
        return QStringLiteral("Not in a folder");
    return folder.name.isEmpty() ? folder.key : folder.name;
}

QString ConnectedAccount::Folder::feedsText() const
{
    QStringList titles;
    for (const FolderFeed& feed : feeds)
        titles.append(feed.pending ? feed.title + QStringLiteral(" (adding)") : feed.title);
    const QString listed = titles.join(QStringLiteral(", "));
    // With 12 feeds in total and 3 listed, rest is 9 and the text ends in " … +9 more". A total at
    // or below the listed number gives no suffix, so a negative number is not shown.
    const qint64 rest = feedCount - qint64(feeds.size());
    if (rest < 1)
        return listed;
    // When no feed is listed the separator is dropped as well, which leaves "+5 more" for a folder
    // of five.
    return (listed.isEmpty() ? QStringLiteral("+") : listed + QStringLiteral(" … +")) + QLocale().toString(rest)
        + QStringLiteral(" more");
}

QString ConnectedAccount::accountDescription() const
{
    if (!serverURL || serverURL->isEmpty())
        return username;
    const QUrl url(*serverURL);
    // Only the host is shown, without scheme, port or path. Text such as "host/path" has no scheme
    // and parses with an empty host, so it is shown whole instead of disappearing.
    const QString server = url.isValid() && !url.host().isEmpty() ? url.host() : *serverURL;
    return username.isEmpty() ? server : username + QStringLiteral(" · ") + server;
}

QString ConnectedAccount::relative(const QDateTime& date, const QDateTime& now)
{
    // Negative when the date lies ahead of now, for example when the two clocks differ; such dates
    // also read "just now".
    const qint64 elapsed = date.secsTo(now);
    if (elapsed < 60)
        return QStringLiteral("just now");
    // The largest whole calendar unit between the two, as people say it, counted in UTC so
    // that the phrase does not depend on where the clock is.
    const QDateTime from = date.toUTC();
    const QDateTime to = now.toUTC();
    // Counts month borders crossed, which can be one too many. From 20 January to 10 March gives
    // 2, but 20 January plus 2 months is 20 March, past the end, so the result drops to 1.
    int months = (to.date().year() - from.date().year()) * 12 + to.date().month() - from.date().month();
    if (from.addMonths(months) > to)
        --months;
    const auto phrase = [](qint64 n, const QString& unit) {
        return OPMLImportStatus::plural(n, unit) + QStringLiteral(" ago");
    };
    if (months >= 12)
        return phrase(months / 12, QStringLiteral("year"));
    if (months > 0)
        return phrase(months, QStringLiteral("month"));
    // daysTo counts changes of date, not full days. From 23:00 to 01:00 the next day it gives 1,
    // but a full day later would be past the end, so days becomes 0 and the text says "2 hours
    // ago".
    const qint64 days = from.daysTo(to) - (from.addDays(from.daysTo(to)) > to ? 1 : 0);
    // Divisions round down, so 20 days read as 2 weeks. Weeks are reached only below one whole
    // month, which limits them to 4.
    if (days >= 7)
        return phrase(days / 7, QStringLiteral("week"));
    if (days > 0)
        return phrase(days, QStringLiteral("day"));
    if (elapsed >= 3600)
        return phrase(elapsed / 3600, QStringLiteral("hour"));
    // At least one minute has passed here, since anything under 60 seconds returned at the top.
    return phrase(elapsed / 60, QStringLiteral("minute"));
}
