// Feeds arbitrary bytes to the character set sniffing of fetched pages: a Content-Type header
// and a page body. Every input decodes to some text; a crash or undefined behaviour is a fault.
#include "Reader/PageCharset.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // The header runs to the first line feed, the body is the rest.
    const qsizetype end = input.indexOf('\n');
    const QByteArray contentType = end < 0 ? QByteArray() : input.left(end);
    const QByteArray body = end < 0 ? input : input.mid(end + 1);
    (void)PageCharset::decode(body, contentType);
    return 0;
}
