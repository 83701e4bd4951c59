#pragma once

#include <QPainterPath>
#include <QString>

// Path data in the small subset of SVG that the wordmark is written in: the absolute commands
// M, L, H, V, C and Z with plain numbers. Anything else is skipped, never an error.
namespace SVGPath {
QPainterPath parse(const QString& data);
} // namespace SVGPath
