#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// An article of a feed, with its text in the forms the routes need.
struct StoredArticle {
    qint64 id = 0;
    QString slug;
    qint64 feedID = 0;
    QString title;
    QString author;
    QString description;
    QString html;
    // The whole text without markup, for search.
    QString plainText;
    // The body's paragraphs as plain text.
    QStringList paragraphs;
    QString url;
    std::optional<QString> imageUrl;
    QDateTime publishedAt;
    QDateTime createdAt;
    bool forceFeedContent = false;
    // The service holds a reader version of the article (else the client extracts it).
    bool hasReaderContent = true;
};
