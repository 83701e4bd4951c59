#pragma once

#include <QString>

// The markup of an embedded player, rebuilt from an allow-list before it reaches a web view:
// only iframe, video, audio and source elements, only the attributes a player needs, every
// address absolute http or https, every value escaped, no text, no scripts and no handlers.
// Frames are sandboxed so that they can play but never reach the page that holds them.
namespace ReaderPlayerMarkup {
QString sanitized(const QString& markup);

// Whether the sanitized form of `markup` fetches media, frames or a poster over plain http. A
// secure page would upgrade such media to https or block such frames, so the page of such a
// player is not a secure origin.
bool fetchesOverHttp(const QString& markup);

// The page a player is shown in: a transparent shell under a policy that runs no script of
// its own and loads frames and media from web addresses only. Its controls are drawn for the
// reader's appearance, `dark` or light.
QString page(const QString& markup, bool dark);
// The CSS colour scheme the page's controls are drawn in.
QString colorScheme(bool dark);
} // namespace ReaderPlayerMarkup
