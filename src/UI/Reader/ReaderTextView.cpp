/*
 * Shows an article's text in a browser widget, painting quotation bars, code backgrounds,
 * highlights and the spoken range behind it, and turns mouse and key input into callbacks. Places
 * are kept as character ranges and measured in text coordinates; scrolling is applied only when
 * painting or talking to the viewport. Signals from the text's layout, scrolling and resizing all
 * lead to layoutChanged, which tells the owner and has the annotations placed again. The layout
 * may still be under way, so the geometry helpers skip blocks that have no lines yet. A mouse
 * press records the link and highlight under it, and the release decides what the click meant.
 */
#include "UI/Reader/ReaderTextView.h"

#include "Reader/ReaderAttachmentCell.h"
#include "Reader/ReaderTextFormat.h"
#include "State/AppState.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "UI/Reader/ReaderTextAccessible.h"
#include "Support/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Characters of the text without the paragraph end Qt keeps after the last block.
qint64 textLength(const QTextDocument& document)
{
    // An empty document still counts one character, its paragraph end, so its length here is 0.
    return std::max(0, document.characterCount() - 1);
}

// Cuts a range down to the text. With a length of 10, a range at 8 of length 5 becomes 8 of length
// 2, and one starting at 10 gives nothing, as does an empty one.
std::optional<TextRange> clamped(TextRange range, qint64 length)
{
    const qint64 start = std::max<qint64>(range.location, 0);
    const qint64 end = std::min(range.end(), length);
    if (range.location == TextRange::notFound || end <= start)
        return std::nullopt;
    return TextRange { start, end - start };
}

// What textRects trims from the ends of each line's part of a range.
bool isBlank(QChar c)
{
    return c.isSpace() || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// The top left of a block's layout in the text: table cells and frames add their offsets.
QPointF blockOrigin(const QTextDocument& document, const QTextBlock& block)
{
    // Line rectangles are relative to their block, so callers add this point to them. They test
    // isLaidOut first, because this call would otherwise force the layout as far as the block.
    return document.documentLayout()->blockBoundingRect(block).topLeft();
}

// A missing property reads as 0, so 0 and "not set" both mean that the fragment doesn't carry it,
// as in forEachPropertyRun.
bool carries(const QTextBlock& block, int property)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().property(property).toInt() != 0)
            return true;
    }
    return false;
}

// The text positions of each run of text that carries `property` with the same value, among
// the runs that reach into `window`.
template <class Visit>
void forEachPropertyRun(const QTextDocument& document, int property, TextRange window, Visit visit)
{
    // A run that reaches into the window may start above it.
    QTextBlock first = document.findBlock(int(window.location));
    // If blocks 3 to 6 carry the property and the window starts in block 5, the walk stops at
    // block 3. Without it a run would be reported with its start cut off, and its decoration would
    // be drawn too short.
    while (first.isValid() && first.previous().isValid() && carries(first.previous(), property))
        first = first.previous();
    // 0 stands for "no run open", which is why a property value of 0 can't mark a run.
    int runValue = 0;
    qint64 runStart = 0;
    qint64 runEnd = 0;
    // The loop goes on below the window while a run is open, so that the run is reported with its
    // true end.
    for (QTextBlock block = first; block.isValid() && (block.position() < window.end() || runValue != 0);
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QVariant value = fragment.charFormat().property(property);
            const int id = value.isValid() ? value.toInt() : 0;
            // Runs go on across block ends. A fragment at 10 of length 4 and one with the same
            // value at 15 of length 5, in the next block, make a single run at 10 of length 10,
            // the paragraph end between them included.
            if (id == runValue && id != 0) {
                runEnd = fragment.position() + fragment.length();
                continue;
            }
            // The value changed: the open run is closed and reported before the fragment at hand
            // starts a new one, or a stretch without the property.
            if (runValue != 0)
                visit(TextRange { runStart, runEnd - runStart });
            runValue = id;
            runStart = fragment.position();
            runEnd = fragment.position() + fragment.length();
        }
    }
    // A run that lasts to the end of the text meets no other value to close it.
    if (runValue != 0)
        visit(TextRange { runStart, runEnd - runStart });
}

// Whether the document's layout has reached `block`: asking for the place of a block it has not
// reached would lay the text out that far at once.
bool isLaidOut(const QTextBlock& block)
{
    // An invalid block has no layout and so counts as not laid out, which lets callers pass the
    // result of a failed lookup.
    const QTextLayout* layout = block.layout();
    return layout && layout->lineCount() > 0;
}

// The union of the line rectangles that hold the characters of `range`.
QRectF linesBounds(const QTextDocument& document, TextRange range)
{
    // Stays a null rectangle if none of the lines is laid out; callers then see a height of 0.
    QRectF bounds;
    for (QTextBlock block = document.findBlock(int(range.location)); block.isValid() && block.position() < range.end();
         block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!isLaidOut(block))
            continue;
        const QPointF origin = blockOrigin(document, block);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qint64 start = block.position() + line.textStart();
            // Skips lines that end before the range. The line of an empty paragraph has length 0
            // and would be skipped as well when the range starts right there, so it is let
            // through.
            if (start + line.textLength() <= range.location && line.textLength() > 0)
                continue;
            if (start >= range.end())
                break;
            bounds = bounds.united(line.rect().translated(origin));
        }
    }
    return bounds;
}

} // namespace

// Sets up a view for reading only: text can be selected by mouse and keyboard, while links are
// merely reported when clicked. Both scroll bars start out hidden, and an owner that wants the
// view itself to scroll by keys has to change the vertical policy, since scrollByKey looks at it.
ReaderTextView::ReaderTextView(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setReadOnly(true);
    ReaderTextAccessible::installFactory();
    // Comes after setReadOnly, which sets interaction flags of its own and would overwrite these.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Moves without a pressed button must arrive too: the link look, the pointer shape and the
    // annotations' hover depend on them.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // The owner's background shows through: the article's, or the article's under a table.
    viewport()->setAutoFillBackground(false);
}

// Switches the view to another text, or to none with null. The old layout's signals are cut first,
// so that a former text that lives on can't trigger updates here.
void ReaderTextView::showText(QTextDocument* text)
{
    for (const QMetaObject::Connection& connection : m_layoutConnections)
        disconnect(connection);
    m_layoutConnections.clear();
    // The waiting positions belong to the former text and mean nothing in the next one.
    m_pendingRelayouts.clear();
    setDocument(text);
    if (!text)
        return;
    // Read-only text shows no caret; the caret's width belongs to the text's layout.
    setCursorWidth(0);
    QAbstractTextDocumentLayout* layout = text->documentLayout();
    // A change anywhere in the text and every further step of its layout can move what stands
    // over it.
    m_layoutConnections.push_back(connect(layout, &QAbstractTextDocumentLayout::update, this, [this] { layoutChanged(); }));
    m_layoutConnections.push_back(
        connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { layoutChanged(); }));
}

// Asks for the part at `position` to be laid out again. While the first layout is still under way
// the position just waits, once however often it is asked for, and a later layoutChanged handles
// it; in a text laid out to its end it happens at once.
void ReaderTextView::relayOut(qint64 position)
{
    if (std::find(m_pendingRelayouts.begin(), m_pendingRelayouts.end(), position) == m_pendingRelayouts.end())
        m_pendingRelayouts.push_back(position);
    if (isLaidOut(document()->lastBlock()))
        layoutChanged();
}

// The common end of layout steps, scrolling and resizing. It can be entered again from within
// itself, because marking contents dirty makes the layout send its signals.
void ReaderTextView::layoutChanged()
{
    // The last block having lines means the whole text is laid out. The exchange in the loop
    // empties the list before the first invalidation, so a nested call finds nothing waiting and
    // the recursion ends.
    if (!m_pendingRelayouts.empty() && isLaidOut(document()->lastBlock())) {
        // Each invalidation lays its part out again at once: the layout stays whole.
        for (const qint64 position : std::exchange(m_pendingRelayouts, {}))
            document()->markContentsDirty(int(position), 1);
    }
    if (onLayout)
        onLayout();
    if (m_annotations)
        m_annotations->updateLayout();
}

QPointF ReaderTextView::scrollOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// The part of the text on show, in text coordinates.
QRectF ReaderTextView::visibleTextRect() const
{
    return QRectF(scrollOffset(), QSizeF(viewport()->size()));
}

// Lays the text out at least as far as `position`, which may lie outside the text and is then
// moved to its nearest end.
void ReaderTextView::ensureLaidOut(qint64 position)
{
    const QTextBlock block = document()->findBlock(int(std::clamp<qint64>(position, 0, textLength(*document()))));
    // The rectangle isn't needed: asking for it is what makes the layout reach the block.
    if (block.isValid())
        document()->documentLayout()->blockBoundingRect(block);
}

void ReaderTextView::updateScrollRange()
{
    // The scroll bar learns of text laid out just now only on a later turn: its range is set here.
    const int bottom = int(std::ceil(document()->size().height()));
    // A text 2000 high in a viewport of 600 scrolls from 0 to 1400; one shorter than the viewport
    // gets the range 0 to 0 rather than a negative one.
    verticalScrollBar()->setRange(0, std::max(0, bottom - viewport()->height()));
}

void ReaderTextView::scrollToTextY(qreal y)
{
    // The range has to be current first: setValue cuts its argument to the range, so a jump into
    // text laid out just now would stop short.
    updateScrollRange();
    verticalScrollBar()->setValue(int(std::round(y)));
}

void ReaderTextView::scrollContentsBy(int dx, int dy)
{
    QTextBrowser::scrollContentsBy(dx, dy);
    // What comes into view is laid out before the views over it are placed.
    const QRectF shown = visibleTextRect();
    // Only the side effect counts: the hit test at the lower edge makes the layout reach that
    // height.
    document()->documentLayout()->hitTest(QPointF(shown.left(), shown.bottom()), Qt::FuzzyHit);
    // Scrolling alone need not make the layout send a signal, yet whatever stands over the text
    // has to move with it.
    layoutChanged();
}

// Moves the spoken mark and repaints only its old and new places. Both are collected before the
// member changes, otherwise the old mark would stay on screen.
void ReaderTextView::setSpokenRange(std::optional<TextRange> range)
{
    if (range == m_spokenRange)
        return;
    std::vector<TextRange> changed;
    if (m_spokenRange)
        changed.push_back(*m_spokenRange);
    if (range)
        changed.push_back(*range);
    m_spokenRange = range;
    // The margin of 4 covers the 2 by which paintEvent widens the mark on each side, and its
    // smoothed edges.
    for (const QRectF& rect : textRects(changed))
        viewport()->update(toViewport(rect.adjusted(-4, -4, 4, 4)).toAlignedRect());
}

// The rectangles behind the given characters, in text coordinates: one for each fragment on each
// line, as high as that fragment's font. Text not laid out yet yields none, so callers have to ask
// again after layoutChanged. With `clip`, lines outside it are left out, but the rectangles of the
// others aren't cut to it.
std::vector<QRectF> ReaderTextView::textRects(const std::vector<TextRange>& ranges, const std::optional<QRectF>& clip) const
{
    std::vector<QRectF> rects;
    const QTextDocument& text = *document();
    const qint64 length = textLength(text);
    for (const TextRange& given : ranges) {
        const std::optional<TextRange> range = clamped(given, length);
        if (!range)
            continue;
        for (QTextBlock block = text.findBlock(int(range->location)); block.isValid() && block.position() < range->end();
             block = block.next()) {
            const QTextLayout* layout = block.layout();
            if (!isLaidOut(block))
                continue;
            const QPointF origin = blockOrigin(text, block);
            const QString blockText = block.text();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qint64 lineStart = block.position() + line.textStart();
                const qint64 lineEnd = lineStart + line.textLength();
                if (lineEnd <= range->location)
                    continue;
                if (lineStart >= range->end())
                    break;
                // Tested before the fragments are measured, so painting a small area stays cheap
                // even with long ranges.
                if (clip && !line.rect().translated(origin).intersects(*clip))
                    continue;
                qint64 first = std::max(range->location, lineStart);
                qint64 last = std::min(range->end(), lineEnd);
                // Blanks at either end of the line's part are dropped. On the line "foo bar "
                // starting at 0, the range from 3 to 8 shrinks to 4 to 7, just "bar", and a part
                // made of blanks alone disappears.
                while (first < last && isBlank(blockText.at(int(first - block.position()))))
                    ++first;
                while (last > first && isBlank(blockText.at(int(last - 1 - block.position()))))
                    --last;
                if (first >= last)
                    continue;
                // Rectangles hang on the baseline and not on the line's top, so small text on a
                // line with a tall image gets a mark of its own height.
                const qreal baseline = origin.y() + line.y() + line.ascent();
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    const qint64 start = std::max<qint64>(fragment.position(), first);
                    const qint64 end = std::min<qint64>(fragment.position() + fragment.length(), last);
                    const QTextCharFormat format = fragment.charFormat();
                    // Images, tables and players are never painted as text.
                    if (end <= start || format.objectType() != QTextFormat::NoObject)
                        continue;
                    const qreal x1 = line.cursorToX(int(start - block.position()));
                    const qreal x2 = line.cursorToX(int(end - block.position()));
                    const QFontMetricsF metrics(format.font());
                    // In right-to-left text the end lies left of the start, hence the minimum and
                    // the absolute width.
                    const QRectF rect(origin.x() + std::min(x1, x2), baseline - metrics.ascent(), std::abs(x2 - x1),
                        metrics.ascent() + metrics.descent());
                    if (rect.width() > 0)
                        rects.push_back(rect);
                }
            }
        }
    }
    return rects;
}

// The whole extent of the link at a point in text coordinates, or nothing beside links. Its result
// also serves as the link's identity: mouseMoveEvent compares it with the range that was pressed.
std::optional<TextRange> ReaderTextView::linkRange(QPointF point) const
{
    const QTextDocument& text = *document();
    if (textLength(text) == 0)
        return std::nullopt;
    // An exact hit gives -1 where no character stands, so the empty space beside a line never
    // counts as a link.
    const int position = text.documentLayout()->hitTest(point, Qt::ExactHit);
    if (position < 0 || position >= textLength(text))
        return std::nullopt;
    // The fragments of the block around the point that share its link.
    const QTextBlock block = text.findBlock(position);
    std::vector<QTextFragment> fragments;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragments.push_back(it.fragment());
    const auto hit = std::find_if(fragments.begin(), fragments.end(), [&](const QTextFragment& f) { return f.contains(position); });
    const auto hrefOf = [](const QTextFragment& f) { return f.charFormat().isAnchor() ? f.charFormat().anchorHref() : QString(); };
    if (hit == fragments.end() || hrefOf(*hit).isEmpty())
        return std::nullopt;
    const QString href = hrefOf(*hit);
    auto first = hit;
    // Formatting splits a link into fragments. For "read **this** page", all one link, a hit on
    // "this" extends to the fragments on both sides. The search stays within one block.
    while (first != fragments.begin() && hrefOf(*(first - 1)) == href)
        --first;
    auto last = hit;
    while (last + 1 != fragments.end() && hrefOf(*(last + 1)) == href)
        ++last;
    return TextRange { first->position(), last->position() + last->length() - first->position() };
}

// Styles the link under the pointer, and with no point removes the look. The range it keeps also
// decides the pointer's shape, so this runs before updatePointerLook.
void ReaderTextView::updateLinkInteraction(std::optional<QPointF> point, bool pressed)
{
    m_styledLinkRange = point ? linkRange(*point) : std::nullopt;
    QList<ExtraSelection> looks;
    if (m_styledLinkRange) {
        const QPalette colors = palette();
        ExtraSelection look;
        look.cursor = QTextCursor(document());
        look.cursor.setPosition(int(m_styledLinkRange->location));
        look.cursor.setPosition(int(m_styledLinkRange->end()), QTextCursor::KeepAnchor);
        look.format.setFontUnderline(true);
        look.format.setUnderlineColor(Theme::gray(pressed ? 12 : 10).resolve(colors));
        if (pressed)
            look.format.setBackground(Theme::gray(3).resolve(colors));
        looks.append(look);
    }
    // Extra selections are drawn over the text and never enter it, so copies and saved
    // highlights never see the look.
    setExtraSelections(looks);
}

// Start and end come in text order whichever way the selection was dragged. With nothing selected
// the length is 0 and the location is the caret's.
TextRange ReaderTextView::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    return { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
}

void ReaderTextView::setSelectedRange(TextRange range)
{
    const std::optional<TextRange> inside = clamped(range, textLength(*document()));
    QTextCursor cursor(document());
    // An empty range or one outside the text selects nothing and only moves the caret, to the
    // nearest valid position: a range at 5 of length 0 puts it at 5.
    cursor.setPosition(inside ? int(inside->location) : int(std::clamp<qint64>(range.location, 0, textLength(*document()))));
    if (inside)
        cursor.setPosition(int(inside->end()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// Where the single character that stands for an attachment is shown, in text coordinates; a null
// rectangle if it isn't laid out or the position is outside the text.
QRectF ReaderTextView::attachmentRect(qint64 position) const
{
    const QTextBlock block = document()->findBlock(int(position));
    const QTextLayout* layout = block.layout();
    if (!isLaidOut(block) || position < 0 || position >= textLength(*document()))
        return {};
    const int inBlock = int(position - block.position());
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return {};
    const QPointF origin = blockOrigin(*document(), block);
    const qreal x1 = line.cursorToX(inBlock);
    const qreal x2 = line.cursorToX(inBlock + 1);
    // An attachment stands on the baseline, as tall as its cell.
    QTextCursor cursor(document());
    // A cursor reports the format of the character before it, so it has to stand just after the
    // attachment. The check above keeps this position within the text.
    cursor.setPosition(int(position) + 1);
    const auto cell = cursor.charFormat().property(ReaderTextProperty::attachmentCell).value<std::shared_ptr<ReaderAttachmentCell>>();
    // Without a cell the line's ascent serves as the height. The bottom is on the baseline: with
    // the baseline at 100, a cell 80 high starts at 20.
    const qreal height = cell ? cell->cellSize().height() : line.ascent();
    return QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y() + line.ascent() - height, std::abs(x2 - x1), height);
}

// The column between the frame's margins over the height of the document, never of negative
// height.
QRectF ReaderTextView::containerRect() const
{
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const QRectF column = columnBand();
    return QRectF(column.x(), frame.topMargin(), column.width(),
        std::max<qreal>(document()->size().height() - frame.topMargin() - frame.bottomMargin(), 0));
}

// Only x and width mean something here; y and height are 0. With a text width of 700 and side
// margins of 30 the column starts at 30 and is 640 wide.
QRectF ReaderTextView::columnBand() const
{
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    // A text width that isn't positive means none was set, and the viewport's is used.
    const qreal width = document()->textWidth() > 0 ? document()->textWidth() : qreal(viewport()->width());
    return QRectF(frame.leftMargin(), 0, std::max<qreal>(width - frame.leftMargin() - frame.rightMargin(), 0), 0);
}

// Makes the view as tall as its text, so that nothing is left to scroll inside it. The width comes
// first, because the wrapping decides the height.
void ReaderTextView::fitToWidth(qreal width)
{
    setLayoutWidth(width);
    if (viewport()->width() != int(width))
        resize(int(width), height());
    const int full = int(std::ceil(document()->size().height()));
    if (height() != full)
        resize(int(width), full);
    layoutChanged();
}

void ReaderTextView::setLayoutWidth(qreal width)
{
    // A fixed wrap width: a resize, the one a view hidden until now gets when it is shown
    // included, then lays nothing out again; only a new width does.
    const int pixels = int(std::ceil(width));
    // Both settings are compared before they are set, since setting them can start a new layout of
    // the whole text. The width is rounded up: 640.2 wraps at 641.
    if (lineWrapMode() != FixedPixelWidth)
        setLineWrapMode(FixedPixelWidth);
    if (lineWrapColumnOrWidth() != pixels)
        setLineWrapColumnOrWidth(pixels);
}

// Paints from back to front: article decorations, highlights, dimmed highlights, the spoken mark,
// then the text.
void ReaderTextView::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class opens its own on the viewport;
        // two can't be active there at once.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF offset = scrollOffset();
        // From here on drawing uses text coordinates, the same as textRects and the decorations.
        painter.translate(-offset);
        const QRectF dirty = QRectF(event->rect()).translated(offset);
        drawArticleDecorations(painter, dirty);

        const QPalette colors = palette();
        std::vector<TextRange> bright;
        // Dimmed ranges are taken out of the bright ones, as painting both colours would lay one
        // translucent layer over the other.
        std::copy_if(highlightRanges.begin(), highlightRanges.end(), std::back_inserter(bright), [this](const TextRange& range) {
            return std::find(m_dimmedHighlightRanges.begin(), m_dimmedHighlightRanges.end(), range) == m_dimmedHighlightRanges.end();
        });
        const QColor highlight = Theme::readerHighlight().resolve(colors);
        for (const QRectF& rect : textRects(bright, dirty))
            painter.fillRect(rect, highlight);
        // A quarter of the dark highlight would be lost in the black around it: half of it stays
        // apart from the background and still well under the others.
        QColor dimmed = highlight;
        dimmed.setAlphaF(highlight.alphaF() * (DynamicColor::isDark(colors) ? 0.5f : 0.25f));
        for (const QRectF& rect : textRects(m_dimmedHighlightRanges, dirty))
            painter.fillRect(rect, dimmed);
        if (m_spokenRange) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Theme::readerSpokenWord().resolve(colors));
            for (const QRectF& rect : textRects({ *m_spokenRange }, dirty))
                painter.drawRoundedRect(rect.adjusted(-2, 0, 2, 0), 3, 3);
        }
    }
    // The text lies over every background.
    QTextBrowser::paintEvent(event);
}

// Draws the quotation bars and code backgrounds, with the painter and `dirty` both in text
// coordinates.
void ReaderTextView::drawArticleDecorations(QPainter& painter, const QRectF& dirty) const
{
    const QTextDocument& text = *document();
    const QRectF container = columnBand();
    const QPalette colors = palette();
    // Only the runs that reach into the dirty area are looked at.
    const auto positionAt = [&](qreal y) {
        const int position = text.documentLayout()->hitTest(QPointF(container.x(), y), Qt::FuzzyHit);
        // No hit counts as the end of the text, so the window reaches further rather than too
        // short.
        return position < 0 ? qint64(text.characterCount()) : qint64(position);
    };
    const qint64 top = positionAt(dirty.top());
    // Positions 120 at the top and 480 at the bottom give a window at 120 of length 361; the
    // length is at least 1 so that a run at that place is still found.
    const TextRange window { top, std::max<qint64>(positionAt(dirty.bottom()) + 1 - top, 1) };
    // The block of a run in the dirty area; none for runs elsewhere.
    const auto dirtyBlock = [&](TextRange run) -> std::optional<QRectF> {
        // Measured over the whole run and not just its dirty part, so rounded corners don't appear
        // in the middle of a block when only a strip is repainted.
        const QRectF bounds = linesBounds(text, run);
        const QRectF block(container.x() + ReaderTextFormat::columnInset, bounds.y(),
            std::max<qreal>(container.width() - 2 * ReaderTextFormat::columnInset, 1), bounds.height());
        // A run without laid-out lines has height 0 here and intersects nothing.
        return block.intersects(dirty) ? std::optional(block) : std::nullopt;
    };
    // Quotations first, so that a code block inside one paints over its bar.
    const QColor bar = Theme::gray(6).resolve(colors);
    constexpr qreal barWidth = 2;
    forEachPropertyRun(text, ReaderTextProperty::quote, window, [&](TextRange run) {
        const std::optional<QRectF> block = dirtyBlock(run);
        if (!block)
            return;
        // The bar stands where the quotation's lines start: at the right of right-to-left text.
        const bool rightToLeft = text.findBlock(int(run.location)).textDirection() == Qt::RightToLeft;
        const qreal x = rightToLeft ? block->right() - barWidth : block->x();
        painter.fillRect(QRectF(x, block->y(), barWidth, block->height()), bar);
    });
    const QColor code = Theme::gray(3).resolve(colors);
    forEachPropertyRun(text, ReaderTextProperty::codeBlock, window, [&](TextRange run) {
        const std::optional<QRectF> block = dirtyBlock(run);
        if (!block)
            return;
        QPainterPath path;
        path.addRoundedRect(block->adjusted(0, -5, 0, 5), 7, 7);
        painter.fillPath(path, code);
    });
}

void ReaderTextView::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    layoutChanged();
}

void ReaderTextView::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    if (onFocus)
        onFocus();
}

// Remembers what the left button went down on before the base class handles the press, so that
// mouseReleaseEvent can tell a click from a drag. Links are looked up in text coordinates,
// highlights in the viewport's.
void ReaderTextView::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = toText(event->position());
    m_pressedLink = event->button() == Qt::LeftButton ? linkRange(point) : std::nullopt;
    m_pressedHighlight.reset();
    m_pressSelectsHighlight = event->button() == Qt::LeftButton;
    if (m_pressSelectsHighlight && m_annotations)
        m_pressedHighlight = m_annotations->highlightID(event->position());
    updateLinkInteraction(point, m_pressedLink.has_value());
    QTextBrowser::mousePressEvent(event);
}

void ReaderTextView::mouseMoveEvent(QMouseEvent* event)
{
    QTextBrowser::mouseMoveEvent(event);
    const QPointF point = toText(event->position());
    // The pressed look holds only while the pointer is on the link that was pressed: dragging off
    // drops it, and coming back restores it.
    const bool pressed = m_pressedLink && (event->buttons() & Qt::LeftButton) && linkRange(point) == m_pressedLink;
    updateLinkInteraction(point, pressed);
    updatePointerLook(point);
    if (m_annotations) {
        m_annotations->selecting = bool(event->buttons() & Qt::LeftButton);
        m_annotations->updatePointer(event->position());
    }
}

void ReaderTextView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so that the selection read below is the final one.
    QTextBrowser::mouseReleaseEvent(event);
    if (m_annotations)
        m_annotations->selecting = false;
    // Kept before the reset, because the highlight decision below still needs to know whether the
    // press was on a link.
    const bool onLink = m_pressedLink.has_value();
    m_pressedLink.reset();
    updateLinkInteraction(toText(event->position()), false);
    if (event->button() != Qt::LeftButton)
        return;
    if (m_pressSelectsHighlight && m_annotations) {
        // A click beside every highlight drops the selected one; a click on one (not on a link
        // in it, not a drag that selected text) selects it.
        if (!m_pressedHighlight)
            m_annotations->select(std::nullopt);
        else if (!onLink && selectedRange().length == 0)
            m_annotations->select(m_pressedHighlight);
    }
    // The second press of a double click arrives as a different event, so without this reset its
    // release would act on the highlight of the earlier press again.
    m_pressSelectsHighlight = false;
    finishSelection(event->position());
}

// A missing point stands for "pointer gone": it clears the link look and the annotations' hover.
void ReaderTextView::leaveEvent(QEvent* event)
{
    QTextBrowser::leaveEvent(event);
    updateLinkInteraction(std::nullopt, false);
    if (m_annotations)
        m_annotations->updatePointer(std::nullopt);
}

// Reports a selection only if it holds text, with the point moved from the viewport's coordinates
// to the widget's.
void ReaderTextView::finishSelection(QPointF inViewport)
{
    if (selectedRange().length > 0 && onSelectionFinished)
        onSelectionFinished(viewport()->mapTo(this, inViewport));
}

bool ReaderTextView::isOverHighlight(QPointF point) const
{
    // The clip of one unit limits the search to the line under the point; since it lets whole
    // rectangles through, each is then tested exactly.
    const std::vector<QRectF> rects = textRects(highlightRanges, QRectF(point, QSizeF(1, 1)));
    return std::any_of(rects.begin(), rects.end(), [&](const QRectF& rect) { return rect.contains(point); });
}

void ReaderTextView::updatePointerLook(QPointF point)
{
    const bool pointing = m_styledLinkRange || isOverHighlight(point);
    viewport()->setCursor(pointing ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

// Returns whether the key was used for scrolling. With the bar switched off, as the constructor
// leaves it, or with a modifier held, the key is left to the base class, where Shift with an arrow
// extends the selection.
bool ReaderTextView::scrollByKey(const QKeyEvent& event)
{
    static const std::map<int, QAbstractSlider::SliderAction> actions {
        { Qt::Key_Down, QAbstractSlider::SliderSingleStepAdd },
        { Qt::Key_Up, QAbstractSlider::SliderSingleStepSub },
        { Qt::Key_PageDown, QAbstractSlider::SliderPageStepAdd },
        { Qt::Key_PageUp, QAbstractSlider::SliderPageStepSub },
        { Qt::Key_Home, QAbstractSlider::SliderToMinimum },
        { Qt::Key_End, QAbstractSlider::SliderToMaximum },
    };
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff || event.modifiers() != Qt::NoModifier)
        return false;
    const auto action = actions.find(event.key());
    if (action == actions.end())
        return false;
    verticalScrollBar()->triggerAction(action->second);
    return true;
}

void ReaderTextView::keyPressEvent(QKeyEvent* event)
{
    // Escape isn't used up here and goes on to the base class.
    if (event->key() == Qt::Key_Escape && m_annotations) {
        m_annotations->dismissHover();
        m_annotations->select(std::nullopt);
    }
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // J moves to the next item and K to the previous one. Shift doesn't prevent this, whereas
    // Ctrl, Alt and Meta leave the key to other commands.
    if (!(event->modifiers() & commands) && (event->key() == Qt::Key_J || event->key() == Qt::Key_K)) {
        AppState::shared().selectAdjacentItem(event->key() == Qt::Key_J ? 1 : -1);
        event->accept();
        return;
    }
    // Without Shift the keys move the text as a page is read, not an invisible caret.
    if (scrollByKey(*event)) {
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
    // Checked after the base class has extended the selection. Requiring Shift keeps a plain copy
    // command from reporting the same selection again.
    if ((event->modifiers() & Qt::ShiftModifier) && selectedRange().length > 0 && onSelectionFinished) {
        // The bottom middle of the selection: where the menu for it appears.
        const QRectF bounds = toViewport(linesBounds(*document(), selectedRange()));
        onSelectionFinished(viewport()->mapTo(this, QPointF(bounds.center().x(), bounds.bottom())));
    }
}

// Builds what a copy or drag carries. Without a table in the selection the base class does it;
// otherwise the text is put together in a temporary document, with each table's content in place
// of its character.
QMimeData* ReaderTextView::createMimeDataFromSelection() const
{
    const TextRange selected = selectedRange();
    // A table stands in the text as one character: a copy carries the table's own text.
    std::vector<std::pair<qint64, const QTextDocument*>> tables;
    for (QTextBlock block = document()->findBlock(int(selected.location)); block.isValid() && block.position() < selected.end();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const auto* table = fragment.charFormat().property(ReaderTextProperty::tableText).value<QTextDocument*>();
            if (table && selected.contains(fragment.position()))
                tables.emplace_back(fragment.position(), table);
        }
    }
    if (tables.empty())
        return QTextBrowser::createMimeDataFromSelection();
    QTextDocument copy;
    QTextCursor writer(&copy);
    qint64 from = selected.location;
    QTextCursor reader(document());
    // The tables were gathered in text order, so one pass is enough. For a selection from 10 to 30
    // with tables at 15 and 22 it copies 10 to 15, a table, 16 to 22, a table, and then 23 to 30
    // after the loop.
    for (const auto& [position, table] : tables) {
        reader.setPosition(int(from));
        reader.setPosition(int(position), QTextCursor::KeepAnchor);
        writer.insertFragment(reader.selection());
        writer.insertFragment(QTextDocumentFragment(table));
        // Steps over the one character that stands for the table.
        from = position + 1;
    }
    reader.setPosition(int(from));
    reader.setPosition(int(selected.end()), QTextCursor::KeepAnchor);
    writer.insertFragment(reader.selection());
    // Ownership passes to the caller.
    auto* data = new QMimeData;
    data->setText(copy.toPlainText());
    data->setHtml(copy.toHtml());
    return data;
}

// Creates the annotations on first use. Until then the member is null, which is why the event
// handlers test it.
ReaderHighlightAnnotations& ReaderTextView::annotations()
{
    // The tabs and notes are children of the viewport, over the text they belong to.
    if (!m_annotations)
        m_annotations = new ReaderHighlightAnnotations(this, this);
    return *m_annotations;
}

QRectF ReaderTextView::annotationVisibleRect() const
{
    // If the view is as tall as its text and sits in a scrolling parent, this is only the part the
    // parent shows, not the whole viewport.
    return QRectF(viewport()->visibleRegion().boundingRect());
}

// The annotations work in viewport coordinates, so these rectangles hold only until the next
// scroll or layout step.
std::vector<QRectF> ReaderTextView::annotationTextRects(const std::vector<TextRange>& ranges) const
{
    std::vector<QRectF> rects = textRects(ranges);
    for (QRectF& rect : rects)
        rect = toViewport(rect);
    return rects;
}

qreal ReaderTextView::textContainerOriginX() const
{
    // The column's left edge in viewport coordinates.
    return columnBand().x() - scrollOffset().x();
}

bool ReaderTextView::hasNonEmptySelection() const
{
    return textCursor().hasSelection();
}

// Repaints the whole viewport, since ranges may have left the list as well as joined it.
void ReaderTextView::setDimmedHighlightRanges(std::vector<TextRange> ranges)
{
    m_dimmedHighlightRanges = std::move(ranges);
    viewport()->update();
}

// This and the next two methods pass the annotations' requests on to the owner; a callback that
// isn't set is skipped.
void ReaderTextView::revealHighlight(qint64 id)
{
    if (onRevealHighlight)
        onRevealHighlight(id);
}

void ReaderTextView::readHighlightNote(qint64 id)
{
    if (onReadHighlightNote)
        onReadHighlightNote(id);
}

void ReaderTextView::highlightSelected(std::optional<qint64> id)
{
    if (onHighlightSelected)
        onHighlightSelected(id);
}
