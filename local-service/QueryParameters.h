#pragma once

#include <QString>
#include <QUrlQuery>
#include <optional>

struct ServiceRequest;

// Typed access to a request's query items, decoded. A present item that cannot be read as
// asked throws RequestError (400).
class QueryParameters {
public:
    explicit QueryParameters(const ServiceRequest& request);

    // Absent when the item is missing; an item without a value reads as "".
    std::optional<QString> text(const QString& name) const;
    std::optional<qint64> integer(const QString& name) const;
    qint64 integer(const QString& name, qint64 fallback) const;
    // Missing is a RequestError too.
    qint64 requiredInteger(const QString& name) const;
    // The page size in "limit": 1 to `maximum`, `fallback` when missing.
    qint64 limit(qint64 fallback, qint64 maximum) const;
    // "true" or "false".
    bool flag(const QString& name, bool fallback) const;

private:
    QUrlQuery m_items;
};
