#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

class ImageLoader;

// The pictures that painted rows show: favicons and article images, each loaded once through
// the image loader (which refuses anything but http and https) and kept while the list lives.
// A row asks for its pictures when it is drawn and is drawn again when one arrives.
class RowImageStore : public QObject {
    Q_OBJECT
public:
    // `images` absent: the shared image loader.
    explicit RowImageStore(ImageLoader* images = nullptr, QObject* parent = nullptr);

    // The picture at `url` when it has arrived; a null image while it loads or after it failed.
    QImage image(const QUrl& url) const { return m_images.value(url); }
    bool hasFinished(const QUrl& url) const { return m_images.contains(url); }
    // Starts loading `url` unless it has arrived or is on its way.
    void request(const QUrl& url);

Q_SIGNALS:
    // `image` is null when the load failed.
    void loaded(const QUrl& url, const QImage& image);

private:
    ImageLoader* m_loader;
    QHash<QUrl, QImage> m_images;
    QSet<QUrl> m_loading;
};
