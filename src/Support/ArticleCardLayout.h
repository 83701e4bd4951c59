#pragma once

// The geometry of an article row or collection card for one available width: margins, and
// the image and text columns, image above the text when the content is narrow. Lengths in
// device-independent pixels; `contentScale` shrinks the column rules (0.875 for bookmark
// cards), never the margins.
struct ArticleCardLayout {
    ArticleCardLayout(double width, bool hasImage, double contentScale);

    double margin = 0;
    double contentWidth = 0;  // at least 1
    bool isStacked = false;
    double imageWidth = 0;    // also computed without an image when side by side
    double imageHeight = 0;   // 0 without an image
    double textWidth = 0;
    double readableWidth = 0; // the text width capped for reading
};
