#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>
#include <vector>

struct ServiceRequest;

// Typed access to the members of a request's JSON object body. A body that is not a JSON
// object, a missing required member and a member of the wrong JSON type throw RequestError
// (400); nothing converts between texts, numbers and Booleans. Null counts as missing.
class JsonBody {
public:
    explicit JsonBody(const ServiceRequest& request);
    explicit JsonBody(const QJsonObject& object);

    const QJsonObject& object() const { return m_object; }

    QString text(const QString& key) const;
    qint64 integer(const QString& key) const;
    bool boolean(const QString& key) const;
    std::vector<qint64> integers(const QString& key) const;

    std::optional<QString> optionalText(const QString& key) const;
    std::optional<qint64> optionalInteger(const QString& key) const;
    std::optional<double> optionalNumber(const QString& key) const;
    std::optional<QJsonObject> optionalObject(const QString& key) const;

private:
    // The member, or none when it is missing or null.
    std::optional<QJsonValue> member(const QString& key) const;
    QJsonValue required(const QString& key) const;

    QJsonObject m_object;
};
