#pragma once

#include "UI/SignIn/ShowcaseTile.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

class ShowcaseNetwork;

// The small pictures of the showcase: article images at most 480 pixels on the longer side
// and favicons at most 64, one file per address, kept so the mosaic shows them at once on the
// next start. Nothing here reports a failure: a picture that cannot be had is simply absent.
namespace ShowcaseAssets {
inline constexpr int imagePixels = 480;
inline constexpr int faviconPixels = 64;
inline constexpr size_t batchSize = 4;

struct Job {
    QUrl url;
    int pixels = 0;
    bool operator==(const Job&) const = default;
};

// Each address once, at the size of its first use: per tile, the image before the favicon.
std::vector<Job> jobs(const std::vector<ShowcaseTile>& tiles);

// Downloads one picture; the file exists afterwards when it succeeded.
using Download = std::function<QCoro::Task<void>(QUrl url, int pixels, QString directory)>;

// Downloads the pictures of `tiles` that have no file yet, at most four at a time, each batch
// ending before the next starts; then removes every picture no tile uses and older picture
// folders.
QCoro::Task<void> storeAssets(std::vector<ShowcaseTile> tiles, QString directory, Download download);
// The pictures' download through `network`.
Download downloadThrough(ShowcaseNetwork& network);
QCoro::Task<void> download(QUrl url, int pixels, QString directory, ShowcaseNetwork& network);
// Writes `bytes` as a picture file for `url`: reduced, JPEG at quality 82 without transparency,
// PNG with it. False when the bytes are no picture or the file cannot be written. Any thread.
bool storeAsset(const QByteArray& bytes, const QUrl& url, int maxPixelSize, const QString& directory);
// Removes what no job names from the picture folder, and picture folders of other sizes.
void prune(const std::vector<Job>& jobs, const QString& directory);
} // namespace ShowcaseAssets
