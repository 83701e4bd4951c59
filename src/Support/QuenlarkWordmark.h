#pragma once

#include <QPainterPath>

// The product's name drawn as one filled shape (non-zero winding), in a box of about 166 by 68
// units with y growing downwards. Built once, from path data kept with the application.
namespace QuenlarkWordmark {
const QPainterPath& path();
} // namespace QuenlarkWordmark
