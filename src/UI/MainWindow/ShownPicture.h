#pragma once

#include <QImage>
#include <QRect>

class QWidget;

// Takes the picture of what the part `area` of `widget` (its whole rectangle when null) shows
// on screen now into `picture`, from its window's backing store: a copy of pixels, where
// drawing the widget again would polish and paint everything it holds. Drawn again only when
// the window composes textures (a web page) that its backing store does not hold. The memory
// of `picture` is reused when its size and format fit: the first touch of fresh memory can
// cost more than the copy.
void takeShownPicture(QWidget* widget, QRect area, QImage& picture);
