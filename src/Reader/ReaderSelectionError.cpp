/*
 * Turns the reason a selection was refused into a sentence saying what to select instead.
 */
#include "Reader/ReaderSelectionError.h"

QString ReaderSelectionError::message() const
{
    // Without a default case, compilers can warn about a kind that has no text.
    switch (m_kind) {
    case Kind::empty:
        return QStringLiteral("Select some text in the article body, then choose Highlight.");
    case Kind::overlap:
        return QStringLiteral("This selection overlaps a saved highlight. Select a different passage.");
    case Kind::tooLong:
        return QStringLiteral("Select between 1 and 5,000 characters in the article.");
    }
    return {};
}
