// Feeds arbitrary bytes to the decoder of pictures from outside, in each of its three ways of
// decoding. A null picture is the expected outcome of most inputs; a crash, undefined
// behaviour, a picture past the allocation limit or one of a format it must refuse is a fault.
#include "QuietGuiApplication.h"
#include "Support/ImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkBounds(const QImage& image)
{
    if (image.isNull())
        return;
    if (qint64(image.width()) * image.height() * 4 > qint64(ImageDecoder::allocationLimitMiB) * 1024 * 1024)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The image plugins are found through an application.
    startQuietGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes: the box and the longest side of the reduced decodes.
    const int side = 1 + data[0] * 4;
    const int longest = 1 + data[1] * 4;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const QByteArray format = ImageDecoder::rasterFormat(bytes);
    static const QList<QByteArray> accepted {"png", "jpeg", "jpg", "gif", "webp", "bmp", "ico"};
    if (!format.isEmpty() && !accepted.contains(format.toLower()))
        std::abort();
    const QImage whole = ImageDecoder::decode(bytes);
    if (!whole.isNull() && format.isEmpty())
        std::abort();
    checkBounds(whole);
    checkBounds(ImageDecoder::covering(bytes, QSize(side, side / 2 + 1)));
    checkBounds(ImageDecoder::thumbnail(bytes, longest));
    return 0;
}
