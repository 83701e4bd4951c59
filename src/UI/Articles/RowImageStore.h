#pragma once

#include "Support/ImageMemoryCache.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QUrl>

class ImageLoader;

// The pictures that painted rows show: favicons and article images, loaded through the image
// loader (which refuses anything but http and https and keeps its own bounded memory), decoded
// no larger than the rows ask for. Holds the pictures of the rows drawn last within a byte
// budget, so that scrolling back finds them, and lets all of them go when the rows are
// replaced. A row asks for its pictures when it is drawn and is drawn again when one arrives.
class RowImageStore : public QObject {
    Q_OBJECT
public:
    // Several screens of rows whose pictures are decoded at their slot's size.
    static constexpr qint64 byteBudget = 32 * 1024 * 1024;
    static constexpr int countBudget = 400;

    // `images` absent: the shared image loader.
    explicit RowImageStore(ImageLoader* images = nullptr, QObject* parent = nullptr);

    // The picture at `url` while it is held, at whatever size it was decoded; a null image while
    // it loads, after it failed, or once it has left.
    QImage image(const QUrl& url);
    // Whether what is held for `url` answers for a slot of `cover` pixels (an empty size: the
    // picture as it came): its failure, or a picture decoded for that box or a larger one. Only
    // then does the picture's size tell whether it fits the slot.
    bool hasFinished(const QUrl& url, QSize cover = QSize()) const;
    // Starts loading `url` decoded to cover `cover` pixels, unless what is held answers for
    // them or such a load is on its way.
    void request(const QUrl& url, QSize cover = QSize());
    // Lets every picture and failure go: the rows were replaced. Loads on their way end unseen.
    void clear();

    qint64 bytes() const { return m_held.bytes(); }
    bool holds(const QUrl& url) const { return m_held.contains(heldKey(url)); }

Q_SIGNALS:
    // `image` is null when the load failed.
    void loaded(const QUrl& url, const QImage& image);

private:
    static ImageMemoryCache::Key heldKey(const QUrl& url) { return { url, QSize() }; }
    void arrive(const QUrl& url, QSize cover, const QImage& image);

    ImageLoader* m_loader;
    ImageMemoryCache m_held;
    // The box each picture held or on its way was asked for.
    QHash<QUrl, QSize> m_covers;
    QHash<QUrl, QSize> m_loading;
    QSet<QUrl> m_failed;
    // Renewed by clear(): loads of earlier rows are dropped when they end.
    quint64 m_generation = 0;
};
