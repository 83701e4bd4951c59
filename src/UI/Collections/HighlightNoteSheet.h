#pragma once

class QWidget;
struct Highlight;

// The note sheet of a highlight, opened window-modal over `owner`'s window; it deletes itself
// when closed.
namespace HighlightNoteSheet {
void present(QWidget* owner, const Highlight& highlight);
}
