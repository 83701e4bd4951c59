/*
 * Splits one available width into margins, image and text in a single pass. The margins come
 * first, the content width left between them then decides between stacked and side by side, and
 * the text takes what the image leaves.
 */
#include "Support/ArticleCardLayout.h"

#include <algorithm>

namespace {
constexpr double imageAspect = 1.91;
}

ArticleCardLayout::ArticleCardLayout(double width, bool hasImage, double contentScale)
{
    const double s = contentScale;
    margin = std::max(width < 600 ? 20.0 : 32.0, (width - 1152) / 2);
    contentWidth = std::max(width - 2 * margin, 1.0);
    isStacked = contentWidth < 576 * s;
    if (isStacked) {
        imageWidth = contentWidth;
        imageHeight = hasImage ? contentWidth / imageAspect : 0;
        textWidth = contentWidth;
    } else {
        // At scale 1 and width 1000 the content is 936 wide, the image (936 - 32) * 3 / 7 = 387.4
        // and the text 516.6.
        imageWidth = std::max(256 * s, (contentWidth - 32 * s) * 3 / 7);
        if (hasImage) {
            // Square between 576 and 768 of content width, wide above.
            imageHeight = contentWidth >= 768 * s ? imageWidth / imageAspect : imageWidth;
            textWidth = contentWidth - imageWidth - 32 * s;
        } else {
            imageHeight = 0;
            textWidth = contentWidth;
        }
    }
    readableWidth = std::min(textWidth, 650 * s);
}
