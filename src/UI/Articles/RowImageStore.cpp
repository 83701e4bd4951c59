#include "UI/Articles/RowImageStore.h"

#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"

#include <QPointer>

namespace {

QCoro::Task<void> loadRowImage(QPointer<RowImageStore> store, ImageLoader* loader, QUrl url,
    std::function<void(RowImageStore&, const QImage&)> done)
{
    const QImage image = co_await loader->image(url, false);
    if (store)
        done(*store, image);
}

} // namespace

RowImageStore::RowImageStore(ImageLoader* images, QObject* parent)
    : QObject(parent)
    , m_loader(images ? images : &ImageLoader::shared())
{
}

void RowImageStore::request(const QUrl& url)
{
    if (m_images.contains(url) || m_loading.contains(url))
        return;
    m_loading.insert(url);
    detach(loadRowImage(this, m_loader, url, [url](RowImageStore& store, const QImage& image) {
        store.m_loading.remove(url);
        store.m_images.insert(url, image);
        Q_EMIT store.loaded(url, image);
    }));
}
