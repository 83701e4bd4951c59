#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <stdexcept>

// The demo data of the benchmarks that browse four pictured lists: the demo user's own channels
// of at least 50 pictured posts, and one it subscribes to in this copy of the data.
namespace browsing_demo_data {

inline const QStringList channels { QStringLiteral("Morning Brief"), QStringLiteral("Workbench"),
    QStringLiteral("Slow Science"), QStringLiteral("City Kitchens") };
constexpr qint64 extraSubscription = 202; // City Kitchens

// The demo data in `folder`, with the user subscribed to one more channel.
inline void write(const QString& folder)
{
    const QDir source(QStringLiteral(QUENLARK_DEMO_DATA_DIR));
    for (const QString& name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), folder + u'/' + name))
            throw std::runtime_error("the demo data cannot be copied");
    }
    QFile file(folder + QStringLiteral("/channels.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the demo channels cannot be read");
    QJsonObject content = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonArray subscribed = content.value(QStringLiteral("subscribed")).toArray();
    subscribed.append(extraSubscription);
    content.insert(QStringLiteral("subscribed"), subscribed);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(content).toJson()) < 0)
        throw std::runtime_error("the demo channels cannot be written");
}

} // namespace browsing_demo_data
