/*
 * Builds the note controller on the heap and sets its flags, modality and deletion before open(),
 * so callers keep no pointer to it.
 */
#include "UI/Collections/HighlightNoteSheet.h"

#include "UI/Reader/HighlightNoteController.h"

namespace HighlightNoteSheet {

void present(QWidget* owner, const Highlight& highlight)
{
    auto* sheet = new HighlightNoteController(highlight, owner);
    sheet->setWindowFlags(sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

} // namespace HighlightNoteSheet
