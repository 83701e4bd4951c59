#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes image bytes that came from outside. Any thread. Only raster formats are read (PNG,
// JPEG, GIF, WebP, BMP, ICO), recognised by their content: vector and text formats can name
// local files that the decoder would read. The size a picture declares is read from its
// header (for a GIF, its logical screen) before any pixel is allocated: one whose whole bitmap
// would pass the allocation limit is refused, and so is one reduced for a slot whose decoding
// would take a bitmap many times the slot's, so a small file that claims a huge picture fails
// at once instead of exhausting memory or time; so does a PNG with a chunk that claims more
// bytes than the file holds. Palette and
// one-bit pictures come out in 32 bits, so that scaling blends their colours.
// A null image means the bytes are not a picture we accept.
namespace ImageDecoder {
// The largest picture, in MiB of 32-bit pixels (about 5,800 by 5,800 pixels).
inline constexpr int allocationLimitMiB = 128;

// The reader format of `bytes` when it is one of the raster formats accepted; empty otherwise.
QByteArray rasterFormat(const QByteArray& bytes);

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
