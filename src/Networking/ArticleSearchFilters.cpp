/*
 * Translates the chosen search filters into query parameters and counts those that differ from the
 * defaults. The current time is passed in, so the same input gives the same parameters.
 */
#include "Networking/ArticleSearchFilters.h"

#include <QDateTime>
#include <QTimeZone>

namespace {
std::optional<QString> idParameter(const std::optional<qint64>& value)
{
    return value ? std::optional(QString::number(*value)) : std::nullopt;
}

// The UTC calendar day `days` days before `now`; absent when there is no such day.
std::optional<QString> afterParameter(qint64 days, const QDateTime& now)
{
    // Converting to UTC comes before subtracting: 01:00 on 10 March at UTC+2 is still 9 March in
    // UTC, so 7 days give 2 March.
    const QDateTime bound = now.toTimeZone(QTimeZone::utc()).addDays(-days);
    if (!bound.isValid())
        return std::nullopt;
    return bound.date().toString(Qt::ISODate);
}
}

std::map<QString, std::optional<QString>> ArticleSearchFilters::parameters(const QString& query, qint64 page,
    const QDateTime& now) const
{
    std::map<QString, std::optional<QString>> result {
        { QStringLiteral("q"), query.trimmed() },
        { QStringLiteral("page"), QString::number(page) },
        { QStringLiteral("include_highlights"), QStringLiteral("true") },
        { QStringLiteral("include_bookmarks"), QStringLiteral("true") },
        { QStringLiteral("scope"), scope },
        { QStringLiteral("sort"), sort },
        { QStringLiteral("channel_id"), idParameter(channelID) },
        { QStringLiteral("feed_id"), idParameter(feedID) },
    };
    if (days)
        result.emplace(QStringLiteral("after"), afterParameter(*days, now));
    return result;
}

int ArticleSearchFilters::activeCount() const
{
    // Each comparison adds 0 or 1, so scope "library" with 7 days gives 2. The literals must match
    // the defaults in the struct.
    return int(scope != QLatin1String("all")) + int(channelID.has_value()) + int(feedID.has_value())
        + int(days.has_value()) + int(sort != QLatin1String("relevance"));
}
