#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The application's packaged information: build channel, endpoints, callback scheme and
// identifier, generated at configure time into the ":/Info.json" resource.
class BundleInfo {
public:
    explicit BundleInfo(QJsonObject entries);

    // The information of this build, read once.
    static const BundleInfo& main();

    // The entry under `key` when it is a text; absent when missing or of another type.
    std::optional<QString> string(const QString& key) const;
    std::optional<QString> bundleIdentifier() const;
    QString version() const;

private:
    QJsonObject m_entries;
};
