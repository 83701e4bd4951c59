#pragma once

// The columns of the front page for one width of its scroll area, in device-independent
// pixels: margins, the content column (at most 1120 wide, centred beyond), the grid of the
// image row and trending, the lead block and the top channels.
struct FrontPageGeometry {
    explicit FrontPageGeometry(double width);

    static constexpr double gutter = 32;
    static constexpr double channelGap = 12;

    double width = 0;
    double margin = 0;
    double contentWidth = 0;
    // Trending cards put their picture beside the text.
    bool horizontalImage = false;
    int columns = 1;
    double columnWidth = 0;
    // The top stories sit beside the hero instead of under it.
    bool leadSideBySide = false;
    double heroWidth = 0;
    double topStoryX = 0;
    double topStoryWidth = 0;
    int channelColumns = 1;
    double channelWidth = 0;
};
