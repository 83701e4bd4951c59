/*
 * Decodes a newsletter sender from JSON and builds its one-line description from the name and
 * address.
 */
#include "Networking/NewsletterSender.h"

#include "Support/JSONReader.h"

namespace {
// Counts Unicode space separators such as the no-break space as well as tabs, but not line breaks.
bool isHorizontalBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}
}

NewsletterSender::Unsubscribe NewsletterSender::Unsubscribe::decode(const JSONObjectReader& json)
{
    return { json.string(QStringLiteral("method")), json.optionalString(QStringLiteral("url")) };
}

NewsletterSender NewsletterSender::decode(const JSONObjectReader& json)
{
    NewsletterSender sender;
    sender.feedID = json.int64(QStringLiteral("feed_id"));
    sender.fromName = json.string(QStringLiteral("from_name"), QString());
    sender.fromAddress = json.string(QStringLiteral("from_address"), QString());
    sender.lastReceivedAt = json.optionalString(QStringLiteral("last_received_at"));
    sender.issueCount = json.int64(QStringLiteral("issue_count"), 0);
    sender.blocked = json.boolean(QStringLiteral("blocked"), false);
    // Without this object the member keeps its initial method "none" and no link.
    if (const auto unsubscribe = json.optionalObject(QStringLiteral("unsubscribe")))
        sender.unsubscribe = Unsubscribe::decode(*unsubscribe);
    sender.completed = json.optionalBoolean(QStringLiteral("completed"));
    return sender;
}

QString NewsletterSender::fromDescription() const
{
    qsizetype start = 0;
    qsizetype end = fromName.size();
    // The bound on start stops an all-blank name from being read past its end; both loops then
    // leave an empty range.
    while (start < end && isHorizontalBlank(fromName[start]))
        ++start;
    while (end > start && isHorizontalBlank(fromName[end - 1]))
        --end;
    const QString name = fromName.mid(start, end - start);
    if (name.isEmpty() || name.compare(fromAddress, Qt::CaseInsensitive) == 0)
        return fromAddress;
    if (fromAddress.isEmpty())
        return name;
    return name + QStringLiteral(" · ") + fromAddress;
}
