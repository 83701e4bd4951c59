#pragma once

#include <QString>

// Article HTML reduced to display text. Safe to call from any thread.
namespace HTMLText {
// The HTML as plain text on one line: scripts, styles, frames, objects, embeds and noscript
// removed with their content, block tags read as spaces, other tags removed, character
// references decoded by the preview-text script, runs of whitespace made one space.
QString plainText(const QString& html);
// At most two sentences of the plain text, each ended with a full stop. A text without a
// sentence is cut after `limit` characters with "…".
QString excerpt(const QString& html, int limit);
}
