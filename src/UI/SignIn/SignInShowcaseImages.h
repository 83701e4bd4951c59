#pragma once

#include "Support/ImageMemoryCache.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QString>
#include <QThreadPool>
#include <QUrl>

class ShowcaseNetwork;

// The pictures of the mosaic's tiles: from memory, else from the stored picture file, else
// downloaded and stored, with at most one load per address however many ask. Reading and
// decoding files run off the GUI thread, so that a mosaic of a hundred tiles paints its
// first frame at once. Never fails: a picture that cannot be had is a null image, and the next
// request tries again. GUI thread only.
class SignInShowcaseImages {
public:
    static constexpr int memoryCountLimit = 400;
    static constexpr qint64 memoryByteLimit = 96 * 1024 * 1024;

    // The store of the whole program, over the default cache folder.
    static SignInShowcaseImages& shared();
    SignInShowcaseImages(QString directory, ShowcaseNetwork& network);

    // What memory holds for `url`; never reads a file or the network.
    QImage cachedImage(const QUrl& url);
    // The picture of `url`, stored at `pixels` when it has to be downloaded. Callers that stop
    // waiting leave the load running for the others.
    QCoro::Task<QImage> image(QUrl url, int pixels);

private:
    QCoro::Task<QImage> load(QUrl url, int pixels);
    QFuture<QImage> readStored(const QUrl& url);

    QString m_directory;
    ShowcaseNetwork& m_network;
    ImageMemoryCache m_memory;
    QHash<QUrl, QFuture<QImage>> m_inFlight;
    QThreadPool m_readers;
};
