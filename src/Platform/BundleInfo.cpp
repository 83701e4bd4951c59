/*
 * Looks up typed entries in a JSON object loaded from the application's resources on first use and
 * kept afterwards.
 */
#include "Platform/BundleInfo.h"

#include <QFile>
#include <QJsonDocument>

BundleInfo::BundleInfo(QJsonObject entries)
    : m_entries(std::move(entries))
{
}

const BundleInfo& BundleInfo::main()
{
    static const BundleInfo info = [] {
        QFile file(QStringLiteral(":/Info.json"));
        // An unreadable resource, like malformed JSON below, gives an object without entries, so
        // lookups come back absent instead of failing.
        if (!file.open(QIODevice::ReadOnly))
            return BundleInfo(QJsonObject());
        return BundleInfo(QJsonDocument::fromJson(file.readAll()).object());
    }();
    return info;
}

std::optional<QString> BundleInfo::string(const QString& key) const
{
    const QJsonValue value = m_entries.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> BundleInfo::bundleIdentifier() const
{
    auto identifier = string(QStringLiteral("BundleIdentifier"));
    // An empty identifier counts as missing, whereas version returns an empty text for a missing
    // entry.
    if (identifier && identifier->isEmpty())
        return std::nullopt;
    return identifier;
}

QString BundleInfo::version() const
{
    return string(QStringLiteral("BundleVersion")).value_or(QString());
}
