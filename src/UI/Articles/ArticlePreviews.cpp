/*
 * Keeps previews in two hashes keyed by id. An article's is built during its first look-up; a
 * saved page's comes from a coroutine, which stores the result only if the hash still holds an
 * equal record, and then signals made().
 */
#include "UI/Articles/ArticlePreviews.h"

#include "Networking/FeedItem.h"
#include "Support/DetachedTask.h"

#include <QPointer>

ArticlePreviews::ArticlePreviews(QObject* parent)
    : QObject(parent)
{
}

const ArticlePreviewCell::Preview& ArticlePreviews::of(const FeedItem& item, bool current, bool read)
{
    auto kept = m_previews.find(item.id);
    if (kept == m_previews.end())
        return *m_previews.insert(item.id, ArticlePreviewCell::Preview::article(item, current, read));
    // Only the state is refreshed: the item is not compared, so new text under the same id shows
    // after clear().
    kept->setState(current, read);
    return *kept;
}

const ArticlePreviewCell::Preview* ArticlePreviews::of(const Bookmark& bookmark)
{
    Bookmark record = bookmark;
    // Stripped before the comparison below, because the stored records are stripped as well.
    record.content = QString();
    auto kept = m_saved.find(record.id);
    if (kept == m_saved.end())
        kept = m_saved.insert(record.id, SavedPreview { record, std::nullopt });
    else if (kept->record == record)
        return kept->preview ? &*kept->preview : nullptr;
    else
        kept->record = record;
    detach(make(std::move(record)));
    return kept->preview ? &*kept->preview : nullptr;
}

QCoro::Task<void> ArticlePreviews::make(Bookmark record)
{
    // The object may be gone when the wait ends; self is then null, and members are reached only
    // through it.
    QPointer<ArticlePreviews> self(this);
    // Named: the compiler destroys a temporary inside a wait twice.
    auto work = [record] { return ArticlePreviewCell::Preview::bookmark(record); };
    ArticlePreviewCell::Preview preview = co_await m_maker.async(std::move(work));
    if (!self)
        co_return;
    const auto kept = self->m_saved.find(record.id);
    // The page is no longer listed, or a newer record of it is being made.
    if (kept == self->m_saved.end() || !(kept->record == record))
        co_return;
    kept->preview = std::move(preview);
    Q_EMIT self->made(record.id);
}

void ArticlePreviews::clear()
{
    m_previews.clear();
    m_saved.clear();
}

void ArticlePreviews::keepSaved(const QSet<qint64>& ids)
{
    // A preview still being made for a dropped id finds no entry in make() and is discarded.
    m_saved.removeIf([&ids](QHash<qint64, SavedPreview>::iterator saved) { return !ids.contains(saved.key()); });
}
