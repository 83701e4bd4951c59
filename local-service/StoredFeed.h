#pragma once

#include <QJsonArray>
#include <QStringList>
#include <QString>

// A feed as the service knows it. The feed's articles are generated from templates on its
// topic; `boilerplate` holds the blocks of text its site repeats on every page.
struct StoredFeed {
    qint64 id = 0;
    QString slug;
    QString title;
    QString url;
    QString faviconUrl;
    bool isPrivate = false;
    bool isUnavailable = false;
    bool isNewsletter = false;
    QString topic;
    QStringList authors;
    // Reader-context blocks: objects with "text", "shape" and "side".
    QJsonArray boilerplate;
    bool articlesHaveImages = true;
    // The service keeps a reader version of the feed's articles.
    bool articlesHaveReaderContent = true;
    // The number the next generated article takes; articles are numbered from 1, oldest first.
    int nextArticleNumber = 1;
};
