#pragma once

#include <QString>

// The SHA-256 digest of the UTF-8 bytes of `text` as 64 lower-case hexadecimal digits: the
// file name of an image in the disk caches, taken from the image address exactly as given.
QString sha256Hex(const QString& text);
