#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A page the person saved, with its content as it was saved.
struct StoredBookmark {
    qint64 id = 0;
    QString slug;
    QString url;
    QString title;
    QString excerpt;
    QString html;
    QString plainText;
    QStringList paragraphs;
    QString siteName;
    // Names the site in the "site" filter.
    QString siteSlug;
    QDateTime createdAt;
    std::optional<QString> faviconUrl;
    std::optional<QString> imageUrl;
    // "name", "handle", "avatar" and "verified" of a saved social post's author.
    std::optional<QJsonObject> xAuthor;
    std::optional<bool> isRead;
};
