#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes image bytes that came from outside. Any thread. Decoding runs under an allocation
// limit, so a small file that claims a huge picture fails instead of exhausting memory.
// A null image means the bytes are not a picture we accept.
namespace ImageDecoder {
// The largest decoded picture, in MiB (about 5,800 by 5,800 pixels of 32 bits).
inline constexpr int allocationLimitMiB = 128;

// The whole picture, turned upright by its orientation tag.
QImage decode(const QByteArray& bytes);
// The picture reduced while decoding to the smallest size that still covers `box` with its
// own aspect ratio, turned upright; a picture that does not cover it keeps its size. An
// empty box gives the whole picture. A picture reduced so covers every box within `box` just
// as its source does, so fitting checks give the same answer either way.
QImage covering(const QByteArray& bytes, QSize box);
// The picture reduced so that its longer side is at most `maxPixelSize` (smaller pictures
// keep their size), turned upright.
QImage thumbnail(const QByteArray& bytes, int maxPixelSize);
} // namespace ImageDecoder
