#include "UI/Articles/RowImageStore.h"

#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"

#include <QPointer>

namespace {

// Boxes grow in steps, so that a list widened a pixel at a time decodes its pictures again
// only now and then.
constexpr int coverStep = 64;

QSize stepped(QSize cover)
{
    if (cover.isEmpty())
        return QSize();
    const auto up = [](int side) { return (side + coverStep - 1) / coverStep * coverStep; };
    return QSize(up(cover.width()), up(cover.height()));
}

// Whether a picture decoded to cover `held` serves a slot of `asked`; an empty box is the
// picture as it came, which serves every slot.
bool answers(QSize held, QSize asked)
{
    if (held.isEmpty())
        return true;
    return !asked.isEmpty() && held.width() >= asked.width() && held.height() >= asked.height();
}

QCoro::Task<void> loadRowImage(QPointer<RowImageStore> store, ImageLoader* loader, QUrl url, QSize cover,
    std::function<void(RowImageStore&, const QImage&)> done)
{
    QCoro::Task<QImage> loading = loader->image(url, false, cover);
    const QImage image = co_await loading;
    if (store)
        done(*store, image);
}

} // namespace

RowImageStore::RowImageStore(ImageLoader* images, QObject* parent)
    : QObject(parent)
    , m_loader(images ? images : &ImageLoader::shared())
    , m_held(countBudget, byteBudget)
{
}

QImage RowImageStore::image(const QUrl& url)
{
    return m_held.object(heldKey(url)).value_or(QImage());
}

bool RowImageStore::hasFinished(const QUrl& url, QSize cover) const
{
    if (m_failed.contains(url))
        return true;
    return holds(url) && answers(m_covers.value(url), stepped(cover));
}

void RowImageStore::request(const QUrl& url, QSize cover)
{
    const QSize box = stepped(cover);
    if (hasFinished(url, box))
        return;
    if (const auto loading = m_loading.constFind(url); loading != m_loading.cend() && answers(*loading, box))
        return;
    // The new picture serves the slots the one held served as well.
    const QSize asked = holds(url) && !box.isEmpty() ? box.expandedTo(m_covers.value(url)) : box;
    m_loading.insert(url, asked);
    detach(loadRowImage(this, m_loader, url, asked, [url, asked, generation = m_generation](RowImageStore& store, const QImage& image) {
        if (store.m_generation == generation)
            store.arrive(url, asked, image);
    }));
}

void RowImageStore::arrive(const QUrl& url, QSize cover, const QImage& image)
{
    if (m_loading.value(url) == cover)
        m_loading.remove(url);
    // A failure, or a picture too large for the whole budget, is final until the rows are
    // replaced: asking again would only load it again.
    const bool kept = !image.isNull() && image.sizeInBytes() <= byteBudget;
    if (kept) {
        m_held.insert(heldKey(url), image);
        m_covers.insert(url, cover);
        m_failed.remove(url);
    } else {
        m_failed.insert(url);
    }
    Q_EMIT loaded(url, kept ? image : QImage());
}

void RowImageStore::clear()
{
    m_held.clear();
    m_covers.clear();
    m_loading.clear();
    m_failed.clear();
    ++m_generation;
}
