#pragma once

#include "UI/Articles/ArticlePreviewCell.h"

#include <QHash>

// The previews of a list's articles, each made once: making one runs the preview-text script
// for its excerpt, and a row is drawn and read out far more often than its article changes.
// Whether an article is open or read is applied at every look-up.
class ArticlePreviews {
public:
    // Valid until the next look-up.
    const ArticlePreviewCell::Preview& of(const FeedItem& item, bool current, bool read);
    // Forgets every preview: the rows were replaced.
    void clear() { m_previews.clear(); }

private:
    QHash<qint64, ArticlePreviewCell::Preview> m_previews;
};
