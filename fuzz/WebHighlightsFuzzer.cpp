// Feeds arbitrary bytes as the layout report of the live page's highlights script, which a
// page can forge. A refused report is the expected outcome of most inputs; a crash, undefined
// behaviour or a box the overlay could not use is a fault.
#include "Support/JSONDecodeError.h"
#include "UI/Reader/WebHighlightGeometry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const WebHighlightGeometry geometry = WebHighlightGeometry::decode(bytes);
        for (const auto& [id, boxes] : geometry.rectangles()) {
            for (const QRectF& box : boxes) {
                const bool usable = std::isfinite(box.x()) && std::isfinite(box.y()) && box.width() > 0
                    && box.height() > 0 && std::abs(box.x()) < WebHighlightGeometry::coordinateLimit
                    && std::abs(box.y()) < WebHighlightGeometry::coordinateLimit;
                if (!usable)
                    std::abort();
            }
        }
    } catch (const JSONDecodeError&) {
    }
    return 0;
}
