// Feeds arbitrary bytes as the sign-in showcase's tile file, which an earlier version, a crash
// or a person may have left in any state. A refused file is the expected outcome of most
// inputs; a crash, undefined behaviour or tiles that do not survive being written and read
// again are a fault.
#include "Support/JSONDecodeError.h"
#include "UI/SignIn/ShowcaseTile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    std::vector<ShowcaseTile> tiles;
    try {
        tiles = ShowcaseTile::decodeList(bytes);
    } catch (const JSONDecodeError&) {
        return 0;
    }
    // What is written reads back as tiles that write the same file. (An address may read back
    // in another spelling of itself, such as a "#" in its fragment written as "%23".)
    const QByteArray written = ShowcaseTile::encodeList(tiles);
    if (ShowcaseTile::encodeList(ShowcaseTile::decodeList(written)) != written)
        std::abort();
    return 0;
}
