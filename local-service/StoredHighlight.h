#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// A marked passage of an article or, with `bookmarkSlug`, of a saved bookmark (whose id is then
// `itemID`).
struct StoredHighlight {
    qint64 id = 0;
    QString slug;
    std::optional<QString> bookmarkSlug;
    qint64 itemID = 0;
    QString quote;
    std::optional<QString> quoteDisplay;
    std::optional<QString> quoteMarkdown;
    QString note;
    QString prefix;
    QString suffix;
    QString sourceView;
    QDateTime createdAt;
};
