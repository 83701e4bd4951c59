#pragma once

#include <QString>
#include <optional>

struct StoredArticle;

// The paging token of an article list: an article's place in the newest-first order (its
// publication time and id), as opaque text.
class ArticleCursor {
public:
    static QString of(const StoredArticle& article);
    // None when the text is no cursor this service made.
    static std::optional<ArticleCursor> parse(const QString& text);

    // The article lies after the cursor's place in the newest-first order.
    bool isOlder(const StoredArticle& article) const;
    // The article lies before the cursor's place.
    bool isNewer(const StoredArticle& article) const;

private:
    ArticleCursor(qint64 publishedMs, qint64 id);

    qint64 m_publishedMs;
    qint64 m_id;
};
