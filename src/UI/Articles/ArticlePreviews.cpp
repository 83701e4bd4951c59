#include "UI/Articles/ArticlePreviews.h"

#include "Networking/FeedItem.h"

const ArticlePreviewCell::Preview& ArticlePreviews::of(const FeedItem& item, bool current, bool read)
{
    auto kept = m_previews.find(item.id);
    if (kept == m_previews.end())
        return *m_previews.insert(item.id, ArticlePreviewCell::Preview::article(item, current, read));
    kept->setState(current, read);
    return *kept;
}
