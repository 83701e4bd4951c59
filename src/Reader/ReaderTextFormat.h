#pragma once

#include <QPalette>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFormat>
#include <QUrl>
#include <limits>

class QTextDocument;
struct ReaderTextStyle;

// Properties of reader text that its views and the speech script read.
namespace ReaderTextProperty {
enum : int {
    // On a table's attachment character: the table's own QTextDocument*.
    tableText = QTextFormat::UserProperty + 1,
    // int: the block quotation a run belongs to (one bar is drawn per id).
    quote,
    // int: the preformatted block a run belongs to (one background is drawn per id).
    codeBlock,
    // bool: captions and generated lines that are not read aloud.
    unspoken,
    // On an attachment character: its std::shared_ptr<ReaderAttachmentCell>.
    attachmentCell,
    // int: the theme's gray step of the text's colour, of a link's underline and of a table
    // cell's bottom border; kept beside the colour resolved from it, so that a change of
    // appearance can colour the text again in place.
    foregroundGray,
    underlineGray,
    bottomBorderGray,
};
}

// The character and paragraph formats of reader text. Paragraph metrics follow the reader's
// column: 35 points in from both edges, 28 more per list level, 14 more in quotations and
// code blocks.
struct ReaderTextFormat {
    static constexpr qreal columnInset = 35;
    static constexpr qreal listIndent = 28;
    static constexpr qreal blockIndent = 14;
    // Between the paragraphs of one caption.
    static constexpr qreal captionLineSpacing = 7;

    QTextCharFormat character;
    QTextBlockFormat paragraph;

    // The formats of text in `style`, coloured for `palette`; each call makes new ones, which
    // callers may adjust.
    static ReaderTextFormat of(const ReaderTextStyle& style, const QPalette& palette);
    // A paragraph with these indents (first line, head, tail as the column measures them:
    // tail is negative from the right edge), fixed line height (0: free) and spacing.
    static QTextBlockFormat paragraphOf(qreal firstLine, qreal head, qreal tail, qreal lineHeight,
        qreal before, qreal after);
    static void setLineHeight(QTextBlockFormat& paragraph, qreal lineHeight);
    static void setFirstLineIndent(QTextBlockFormat& paragraph, qreal firstLine);
    static qreal firstLineIndent(const QTextBlockFormat& paragraph);
    // A single tab stop at the head indent: where a list item's text starts after its marker.
    static void setTabAtHeadIndent(QTextBlockFormat& paragraph);
    // The space below a paragraph of running text in `style`.
    static qreal paragraphSpacingAfter(const ReaderTextStyle& style);
    // The space below a whole caption in `style`.
    static qreal captionSpacingAfter(const ReaderTextStyle& style);
    // The indent on the side where lines start: the right margin of right-to-left text.
    static qreal headIndent(const QTextBlockFormat& paragraph);
    // Makes `character` a link to `link`, underlined in `palette`'s colours.
    static void setLink(QTextCharFormat& character, const QUrl& link, const QPalette& palette);
    // Gives `format` the gray `step` for `role` (a ReaderTextProperty gray role), resolved for
    // `palette`, and keeps the step beside the colour.
    static void setGray(QTextFormat& format, int role, int step, const QPalette& palette);
    // Colours the runs of `text` that keep a gray step for `palette`, in place, paragraph by
    // paragraph from the one holding `from`, until about `characters` were coloured; the table
    // cells once it reaches the end. Only colours change, so positions, the selection and the
    // layout's metrics stay; the layout does the changed paragraphs again at once.
    struct Recolored {
        // Where it stopped: the text's character count once it reached the end.
        int end;
        int colored;
    };
    static Recolored recolor(QTextDocument& text, const QPalette& palette, int from = 0,
        int characters = std::numeric_limits<int>::max());
};
