/*
 * Works out the front page's columns for one width; later values build on earlier ones, so the
 * order of the assignments matters.
 */
#include "UI/FrontPage/FrontPageGeometry.h"

#include <algorithm>

namespace {
constexpr double maximumContentWidth = 1120;
} // namespace

FrontPageGeometry::FrontPageGeometry(double width)
    : width(width)
{
    // At 1400 wide the margin is 140 and the content 1120; at 800 they are 36 and 728, which gives
    // two columns of 348.
    margin = std::max(width < 600 ? 20.0 : 36.0, (width - maximumContentWidth) / 2);
    contentWidth = std::min(std::max(width - 2 * margin, 1.0), maximumContentWidth);
    horizontalImage = contentWidth >= 896;
    columns = contentWidth >= 512 ? 2 : 1;
    columnWidth = (contentWidth - gutter * (columns - 1)) / columns;
    leadSideBySide = contentWidth >= 768;
    heroWidth = leadSideBySide ? (contentWidth - gutter) * 0.6 : contentWidth;
    topStoryX = leadSideBySide ? margin + heroWidth + gutter : margin;
    topStoryWidth = leadSideBySide ? contentWidth - heroWidth - gutter : contentWidth;
    channelColumns = contentWidth >= 576 ? 3 : 1;
    channelWidth = (contentWidth - channelGap * (channelColumns - 1)) / channelColumns;
}
